/*
 * Builds the page by putting the level's data and cells where two markers stand in a fixed
 * template. preparePreviewPage must run first, for the same level, because writePreviewPage takes
 * the summary and the data from its result.
 */
#include "preview/page_writer.h"

#include "preview/cell_encoding.h"
#include "preview/page_data.h"
#include "preview/page_template.h"
#include "text/text_sink.h"

PreviewPage preparePreviewPage(const LevelFile& level, const PageNames& names) {
  PreviewPage page;
  page.summary = summarizeLevel(level);
  page.data = pageData(level, page.summary, names);
  // Neither marker reaches the output, so their lengths come off; cells count at their encoded
  // size.
  page.bytes = kPreviewPageTemplate.size() - kMetaMarker.size() - kCellsMarker.size() +
               page.data.size() + kEncodedCellSize * page.summary.shape.cells;
  return page;
}

bool writePreviewPage(const LevelFile& level, const PreviewPage& page, std::ostream& stream) {
  const std::string_view html = kPreviewPageTemplate;
  const std::size_t dataAt = html.find(kMetaMarker);
  const std::size_t cellsAt = html.find(kCellsMarker);
  PageText out = makePageText(&stream);
  putText(out, html.substr(0, dataAt));
  putText(out, page.data);
  // The stretch between the markers, so the data marker has to come first in the template.
  putText(out, html.substr(dataAt + kMetaMarker.size(), cellsAt - dataAt - kMetaMarker.size()));
  writeCellData(out, level, page.summary);
  putText(out, html.substr(cellsAt + kCellsMarker.size()));
  return closeText(out);
}
