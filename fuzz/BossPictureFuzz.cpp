// The boss-key picture loader on arbitrary picture files. Properties:
//  - it copies exactly min(header length, bytes after the header, 4000)
//    bytes, those of the file, from the first cell; a file shorter than
//    its header copies nothing; no cell beyond is touched;
//  - a missing file copies nothing;
//  - nothing stays open.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/screens/BossKey.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/MemoryFileIo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vocatrek;
    const std::string file(reinterpret_cast<const char*>(data), size);
    const std::string path = std::string("/opt/vocatrek/") + kBossScreenFile;

    TextScreen screen;
    for (std::size_t i = 0; i < screen.bytes.size(); ++i) screen.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const TextScreen before = screen;

    fuzzing::MemoryFileIo io;
    FUZZ_CHECK(ReadBossScreen(io, path, screen) == 0);
    FUZZ_CHECK(screen == before);

    io.Put(path, file);
    const std::size_t copied = ReadBossScreen(io, path, screen);
    FUZZ_CHECK(io.OpenDescriptors() == 0);

    std::size_t expected = 0;
    if (size >= kBossHeaderBytes) {
        const std::size_t length = data[5] | data[6] << 8;
        expected = std::min({length, size - kBossHeaderBytes, screen.bytes.size()});
    }
    FUZZ_CHECK(copied == expected);
    for (std::size_t i = 0; i < screen.bytes.size(); ++i) {
        const std::uint8_t want = i < copied ? data[kBossHeaderBytes + i] : before.bytes[i];
        FUZZ_CHECK(screen.bytes[i] == want);
    }
    FUZZ_CHECK(screen.cursor == before.cursor && screen.mode == before.mode);
    return 0;
}
