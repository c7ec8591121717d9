// zephrin-content FOLDER: builds the sample world into FOLDER.
// zephrin-content --launcher-icons FOLDER: draws the launcher's icon images
// into FOLDER.
#include <cstdio>
#include <cstring>

#include "content/LauncherIcons.h"
#include "content/WorldBuilder.h"
#include "devtools/Environment.h"

int main(int argc, char** argv) {
  ApplyPlatformEnvironment();
  ApplyDataEnvironment();
  if (argc == 3 && std::strcmp(argv[1], "--launcher-icons") == 0)
    return content::WriteLauncherIcons(argv[2]) < 0 ? 1 : 0;
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: zephrin-content FOLDER\n       zephrin-content --launcher-icons FOLDER\n");
    return 2;
  }
  return content::BuildWorld(argv[1]) < 0 ? 1 : 0;
}
