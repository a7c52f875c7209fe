/*
 * Sets up and drives the backdrops tests, and makes their pictures. SetUp prepares storage and the
 * English texts but leaves the stores to start_stores(), so a test can write settings first;
 * m_toasts is empty until then. Tasks go through run(), which relies on settle() to alternate the
 * fake clock's executor with Qt's event loop.
 */
#include "backdrops/backdrops_fixture.h"

#include "framework/i18n/translate.h"
#include "settings/settings_store.h"
#include "support/image_bytes.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>

namespace tolvex::testing {

namespace {

constexpr const char* BACKDROP_TEXTS = R"({"en": {
  "themes.image_pick": "Choose a background image",
  "themes.image_kind": "Images",
  "themes.image_unreadable": "Couldn't read %{name} as an image."}})";

}  // namespace

std::string generated_picture(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    return tolvex::testing::image_bytes(image, format);
}

std::string bmp_claiming(std::uint32_t width, std::uint32_t height) {
    std::string bytes = "BM";
    // Least significant byte first, as BMP requires: 100000 (0x186A0) is written A0 86 01 00.
    const auto put32 = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&bytes](std::uint16_t value) {
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8));
    };
    // The true length, 14 + 40 bytes of headers and 16 of pixels, whatever the dimensions claim.
    put32(54 + 16);  // file size
    put32(0);        // reserved
    put32(54);       // pixel offset
    put32(40);       // info header size
    put32(width);
    put32(height);
    put16(1);   // planes
    put16(24);  // bits per pixel
    put32(0);   // no compression
    put32(0);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    bytes.append(16, '\x7f');
    return bytes;
}

void BackdropsTest::SetUp() {
    StorageTest::SetUp();
    use_file_storage();
    framework::i18n::reset_for_tests();
    framework::i18n::install_locale_tables(BACKDROP_TEXTS);
    framework::i18n::set_language("en");
}

void BackdropsTest::start_stores() {
    settings::init();
    backdrops::init();
    m_toasts.emplace();
}

void BackdropsTest::TearDown() {
    // Reset by hand because a member would otherwise outlive the storage torn down below.
    m_toasts.reset();
    framework::i18n::reset_for_tests();
    StorageTest::TearDown();
}

void BackdropsTest::settle() {
    // Tasks and Qt events can queue work for each other, so they take turns; the last run picks up
    // what the final events queued.
    for (int turn = 0; turn < 4; ++turn) {
        m_clock.run_until_idle();
        QCoreApplication::processEvents();
    }
    m_clock.run_until_idle();
}

void BackdropsTest::run(framework::tasks::Task<> task) {
    bool ended = false;
    // The lambda is mutable because a const captured task could not be moved into co_await.
    auto body = [&ended, task = std::move(task)]() mutable -> framework::tasks::Task<> {
        co_await std::move(task);
        ended = true;
    };
    framework::tasks::spawn_local(std::move(body));
    settle();
    EXPECT_TRUE(ended) << "the task did not end";
}

void BackdropsTest::put_backdrop(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(backdrops_folder());
    write_file(backdrops_folder() / name, bytes);
}

std::vector<std::string> BackdropsTest::stored_backdrops() const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a missing folder gives an empty list instead of throwing. Subfolders
    // are listed too.
    for (const auto& entry : std::filesystem::directory_iterator(backdrops_folder(), error))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

std::vector<framework::log::Record> BackdropsTest::backdrop_warnings() const {
    return m_log.records_of(backdrops::BACKDROPS_LOG_TARGET);
}

}  // namespace tolvex::testing
