// leveldata-preview: draws a level file as a self-contained web page.
#include <iostream>
#include <string>
#include <vector>

#include "preview/preview_app.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return runPreview(arguments, std::cout, std::cerr, std::cin);
}
