// zephrin-pack: enciphers and deciphers the game's data files.
#include <cstdio>
#include <string>
#include <vector>

#include "content/Pack.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return content::RunPack(args, stdin, stdout, stderr);
}
