// mkboss SOURCE OUTPUT: turns the boss-key picture's text source into the
// screen-image file the main program shows. Exit status 1, with a message,
// when the source cannot be read or is malformed, so a bad picture stops
// the build instead of shipping.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/BossPicture.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: mkboss SOURCE OUTPUT\n";
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "mkboss: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    std::string error;
    const auto cells = vocatrek::boss::ParsePicture(source, error);
    if (!cells) {
        std::cerr << "mkboss: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    const auto image = vocatrek::boss::ScreenImageFile(*cells);

    // Written beside the target and renamed over it, so an interrupted
    // build never leaves a half-written picture.
    const std::string output = argv[2];
    const std::string partial = output + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        if (!out.flush()) {
            std::cerr << "mkboss: cannot write " << partial << "\n";
            return 1;
        }
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::cerr << "mkboss: cannot rename " << partial << " to " << output << "\n";
        return 1;
    }
    return 0;
}
