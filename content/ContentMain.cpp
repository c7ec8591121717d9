// zephrin-content FOLDER: builds the sample world into FOLDER.
#include <cstdio>

#include "content/WorldBuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zephrin-content FOLDER\n");
    return 2;
  }
  return content::BuildWorld(argv[1]) < 0 ? 1 : 0;
}
