// Runs the skin XML and skin archive fuzz entries over generated inputs in the ordinary test run: a whole
// skin, every cut of it and seeded random flips of its bytes, so the sanitizer runs reach them too.

#include "support/zip_fixture.h"

#include <gtest/gtest.h>

#include <random>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tolvex::wal {
namespace {

const char* const FUZZ_SKIN_XML = R"(<?xml version="1.0"?><!DOCTYPE s [<!ENTITY e "x">]>
<WinampAbstractionLayer><skininfo><name>Fuzz &amp; co</name></skininfo><include file="xml/parts.xml"/>
<elements><bitmap id="face" file="img/face.bmp" x=1 w="2"/><bitmapfont id="f" file="face" charwidth="3"/></elements>
<groupdef id="g" xuitag="x:y"><layer image="img/face.bmp"/><text><![CDATA[ raw ]]></text></groupdef>
<container id="main"><layout id="normal"><group id="g"/></layout></container></WinampAbstractionLayer>)";

std::string small_bmp() {
    // A 2 x 2 24-bit BMP: 14-byte file header, 40-byte info header, two rows of 8 bytes (padded).
    std::string bmp = std::string("BM") + std::string(4, '\0') + std::string(4, '\0') + std::string("\x36\0\0\0", 4);
    const char info[] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                         16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0};
    bmp.append(info, sizeof info);
    bmp.append(std::string(16, '\x7f'));
    return bmp;
}

void feed(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(SkinFuzzInputs, CutsAndFlipsOfAWholeSkin) {
    const std::string archive = testing::make_zip({
        testing::ZipEntrySpec{"Deck/skin.xml", FUZZ_SKIN_XML},
        testing::ZipEntrySpec{"Deck/xml/parts.xml", R"(<elements/><include file="parts.xml"/>)"},
        testing::ZipEntrySpec{"Deck/img/face.bmp", small_bmp(), testing::ZipCompression::Store},
        testing::ZipEntrySpec{"Deck/screenshot.bmp", small_bmp(), testing::ZipCompression::Store},
    });
    for (const std::string& whole : {archive, std::string(FUZZ_SKIN_XML)}) {
        feed(whole);
        for (std::size_t cut = 0; cut < whole.size(); cut += 3)
            feed(whole.substr(0, cut));
        std::mt19937 random(26);
        for (int round = 0; round < 300; ++round) {
            std::string flipped = whole;
            for (int i = 0; i < 4; ++i)
                flipped[random() % flipped.size()] = char(random());
            feed(flipped);
        }
    }
    SUCCEED();
}

}  // namespace
}  // namespace tolvex::wal
