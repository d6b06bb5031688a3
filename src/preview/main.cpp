// leveldata-preview: draws a level file as a self-contained web page.
#include <iostream>

#include "platform/platform.h"
#include "preview/preview_app.h"

int main(int argc, char** argv) {
  ensureStandardStreams();
  return runPreview(programArguments(argc, argv), std::cout, std::cerr, std::cin);
}
