/*
 * Works out a page's names and size, then writes the page to a sink. preparePreviewPage comes
 * first: writePreviewPage takes the summary, names and looks from its result, so both need the
 * same level. The template is cut at its two markers, the data going in at one and the cells at
 * the other.
 */
#include "page/page_writer.h"

#include "level/level_format.h"
#include "page/cell_encoding.h"
#include "page/page_data.h"
#include "page/page_template.h"
#include "text/text_sink.h"

PageNames pageNamesOf(std::string_view file, std::string_view stem, std::string_view folder) {
  const std::string name(file);
  if (file != kLevelFileName || folder.empty()) return {name, std::string(stem) + ".png", name};
  const std::string map(folder);
  return {name, map + ".png", map + " \xe2\x80\x94 " + name};  // an em dash
}

PreviewPage preparePreviewPage(const LevelFile& level, const PageNames& names,
                               const PageLooks& looks) {
  PreviewPage page;
  page.summary = summarizeLevel(level);
  page.names = names;
  page.looks = looks;
  // Given no text to write to, this writer serves only for its byte count.
  JsonWriter counter;
  writePageData(counter, level, page.summary, names, looks);
  page.dataBytes = counter.bytes;
  // Markers are replaced, so their lengths come off: a 1000-byte template with 200 bytes of data
  // gives 1000 - 17 - 18 + 200 = 1165, plus the cells.
  page.bytes = kPreviewPageTemplate.size() - kMetaMarker.size() - kCellsMarker.size() +
               page.dataBytes + kEncodedCellSize * page.summary.shape.cells;
  return page;
}

PageWrite writePreviewPage(const LevelFile& level, const PreviewPage& page, ByteSink sink) {
  const std::string_view html = kPreviewPageTemplate;
  const std::size_t dataAt = html.find(kMetaMarker);
  const std::size_t cellsAt = html.find(kCellsMarker);
  PageText out = makePageText(sink);
  putText(out, html.substr(0, dataAt));
  JsonWriter data{&out};
  writePageData(data, level, page.summary, page.names, page.looks);
  // Needs both markers in the template, the data's before the cells', or this length would wrap.
  putText(out, html.substr(dataAt + kMetaMarker.size(), cellsAt - dataAt - kMetaMarker.size()));
  if (!writeCellData(out, level, page.summary)) {
    dropText(out);
    return PageWrite::OutOfMemory;
  }
  putText(out, html.substr(cellsAt + kCellsMarker.size()));
  return closeText(out) ? PageWrite::Written : PageWrite::SinkFailed;
}
