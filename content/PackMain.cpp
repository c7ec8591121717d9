// zephrin-pack: enciphers and deciphers the game's data files.
#include <cstdio>
#include <string>
#include <vector>

#include "content/Pack.h"
#include "devtools/Environment.h"

int main(int argc, char** argv) {
  ApplyDataEnvironment();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return content::RunPack(args, stdin, stdout, stderr);
}
