#!/usr/bin/python3
"""Makes the user guide a page of its own, user_guide.html, from
docs/user_guide.md, for a map maker who has only the zip or the browser page.

Python-Markdown's toc extension gives every heading the anchor the guide's
own links and the converter page's links use; its pictures go inside the page
as data URIs, so the page is one file that reads whole from file://, as the
converter page does.

Usage: guide_page.py <user_guide.md> <user_guide.html>
"""
import base64
import html
import pathlib
import re
import sys

import markdown

# Long lines wrap rather than scroll, so that a phone shows all; a table too
# wide for a phone scrolls in a box of its own that the keyboard reaches.
STYLE = """
:root { color-scheme: light dark; }
body { font: 1rem/1.5 system-ui, sans-serif; max-width: 46rem; margin: 0 auto; padding: 1rem; }
code, pre { font-family: ui-monospace, monospace; font-size: 0.92em; }
pre { white-space: pre-wrap; padding: 0.5rem; border: 1px solid #8888; }
code { overflow-wrap: anywhere; }
table { border-collapse: collapse; }
div.wide { overflow-x: auto; }
th, td { border: 1px solid #8888; padding: 0.25rem 0.5rem; vertical-align: top; text-align: left; }
img { max-width: 100%; height: auto; border: 1px solid #8888; }
nav.toc { border: 1px solid #8888; padding: 0 1rem; margin: 1rem 0; }
"""


def inline_pictures(text, folder):
    """Puts each Markdown picture's PNG into the text as a data URI."""
    def data_uri(match):
        picture = folder / match.group(2)
        encoded = base64.b64encode(picture.read_bytes()).decode("ascii")
        return "![%s](data:image/png;base64,%s)" % (match.group(1), encoded)
    return re.sub(r"!\[([^\]]*)\]\(([^):]+\.png)\)", data_uri, text)


def guide_page(source):
    """The whole page for the guide's Markdown at path source."""
    text = inline_pictures(source.read_text(encoding="utf-8"), source.parent)
    converter = markdown.Markdown(extensions=["toc", "tables", "fenced_code"],
                                  extension_configs={"toc": {"toc_depth": "2-3"}})
    body = converter.convert(text)
    body = body.replace("<table>", "<div class=\"wide\" tabindex=\"0\" role=\"region\" "
                        "aria-label=\"Table\"><table>").replace("</table>", "</table></div>")
    title = re.search(r"^# (.+)$", text, re.MULTILINE).group(1)
    return ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>%s</title>\n<style>%s</style>\n</head>\n<body>\n<main>\n"
            "<nav class=\"toc\" aria-label=\"Contents\">\n<h2>Contents</h2>\n%s</nav>\n"
            "%s\n</main>\n</body>\n</html>\n"
            % (html.escape(title), STYLE, converter.toc, body))


def main():
    source, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    page = guide_page(source)
    # Written whole under another name first, so a stopped build leaves no half page.
    partial = output.with_name(output.name + ".partial")
    partial.write_text(page, encoding="utf-8", newline="\n")
    partial.replace(output)


if __name__ == "__main__":
    main()
