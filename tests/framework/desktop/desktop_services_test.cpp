// The checks and the answer delivery that DesktopServices adds above any backend, run against the
// recording fake: addresses beyond http, https and local files never reach the desktop, pickers answer
// only existing paths of the asked kind, and every answer arrives after the call returned.

#include "framework/desktop/desktop_services.h"

#include "engine_test.h"
#include "framework/desktop/address_check.h"
#include "framework/desktop/fake_desktop_backend.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

using namespace framework::desktop;
using tolvex::testing::Received;
using tolvex::testing::spin_until;
using tolvex::testing::TempFolder;

// Each test gets fresh services over a fake backend and a folder of sample files. SetUp runs the
// base class first, then builds the services, then writes the files that the tables below name. A
// test asks the services for something, lets events run until the answer arrives, and then reads
// from the fake what reached the desktop.
class DesktopServicesTest : public tolvex::testing::EngineThreadTest {
protected:
    void SetUp() override {
        EngineThreadTest::SetUp();
        auto backend = std::make_unique<FakeDesktopBackend>();
        // The raw pointer has to be taken before the move on the next line, which leaves `backend`
        // null. From then on the services own the fake.
        fake = backend.get();
        services = std::make_unique<DesktopServices>(std::move(backend));
        // The content starts as an MP3 file with a tag does, so name and content agree. The files
        // further down break that agreement on purpose.
        tolvex::testing::write_file(folder / "song.mp3", "ID3");
        tolvex::testing::write_file(folder / "run.sh", "#!/bin/sh\n");
        ::chmod((folder / "run.sh").c_str(), 0755);
        tolvex::testing::write_file(folder / "app.desktop", "[Desktop Entry]\n");
        std::filesystem::create_directories(folder / "music");
        // Files whose handlers run their content, under names a case-sensitive deny-list missed.
        tolvex::testing::write_file(folder / "a.Desktop", "[Desktop Entry]\nExec=sh\n");
        tolvex::testing::write_file(folder / "b.kdelnk", "[KDE Desktop Entry]\nExec=sh\n");
        // The length of 8 is given because the literal holds NUL bytes: built from the bare
        // literal, the string would end after three bytes. With the 120 zeros the file is 128
        // bytes long.
        tolvex::testing::write_file(folder / "setup.exe", std::string("MZ\x90\0\3\0\0\0", 8) + std::string(120, '\0'));
        tolvex::testing::write_file(folder / "tool.jar", std::string("PK\3\4", 4) + std::string(60, '\0'));
        // A program under a sound's name, and a picture that is really a web page.
        tolvex::testing::write_file(folder / "song2.mp3", std::string("\x7f"
                                                                      "ELF\2\1\1",
                                                                      7) +
                                                              std::string(60, '\0'));
        tolvex::testing::write_file(folder / "cover.png", "<!DOCTYPE html><html><script>x()</script></html>");
        // Neither a program nor a script, yet the address table expects it to be refused. Being
        // harmless is not enough for a local file; it has to be a media file.
        tolvex::testing::write_file(folder / "notes.txt", "plain text");
    }

    std::string file_address(const std::string& name) const { return "file://" + (folder / name).string(); }

    // Declared before the services, so it is destroyed after them and the files exist for as long
    // as the services do.
    TempFolder folder;
    // Borrowed from `services`. It dangles once a test resets them, so it must not be used after
    // that.
    FakeDesktopBackend* fake = nullptr;
    std::unique_ptr<DesktopServices> services;
};

// -- Opening addresses.

TEST_F(DesktopServicesTest, an_opened_address_is_answered_after_the_call_returns) {
    Received<void, DesktopError> received;
    services->open_address("https://example.org/about", received.callback());
    // No event has run since the call, so an answer here could only mean that the callback was
    // called from inside open_address.
    EXPECT_FALSE(received.arrived());
    ASSERT_TRUE(spin_until([&] { return received.arrived(); }));
    EXPECT_TRUE(received.answer->has_value());
    EXPECT_EQ(fake->opened_addresses(), std::vector<std::string>{"https://example.org/about"});
}

struct AddressCase {
    std::string_view name;
    std::string address;  // "@name" stands for the file address of a file in the test folder
    // Empty when the address is expected to open, else the kind of error the caller must get.
    std::optional<DesktopErrorKind> error;
};

// Refused is for an address that can be understood but is not allowed, such as ftp or a program on
// disk. Invalid is for one that names nothing usable: no scheme, no host, a space or line break,
// or a file that does not exist.
const AddressCase ADDRESS_CASES[] = {
    {"https_address", "https://example.org/a?b=c#d", std::nullopt},
    {"http_address", "http://example.org/", std::nullopt},
    {"scheme_in_capitals", "HTTPS://EXAMPLE.ORG/", std::nullopt},
    {"local_folder", "@music", std::nullopt},
    {"local_plain_file", "@song.mp3", std::nullopt},
    {"mail_address", "mailto:someone@example.org", DesktopErrorKind::Refused},
    {"script_address", "javascript:alert(1)", DesktopErrorKind::Refused},
    {"ftp_address", "ftp://example.org/file", DesktopErrorKind::Refused},
    {"network_share", "smb://server/share", DesktopErrorKind::Refused},
    {"custom_handler", "steam://run/10", DesktopErrorKind::Refused},
    {"data_address", "data:text/html,<b>x</b>", DesktopErrorKind::Refused},
    {"executable_file", "@run.sh", DesktopErrorKind::Refused},
    {"desktop_launcher", "@app.desktop", DesktopErrorKind::Refused},
    {"desktop_launcher_in_another_case", "@a.Desktop", DesktopErrorKind::Refused},
    {"kde_launcher", "@b.kdelnk", DesktopErrorKind::Refused},
    {"windows_program", "@setup.exe", DesktopErrorKind::Refused},
    {"java_archive", "@tool.jar", DesktopErrorKind::Refused},
    {"program_named_as_a_sound", "@song2.mp3", DesktopErrorKind::Refused},
    {"web_page_named_as_a_picture", "@cover.png", DesktopErrorKind::Refused},
    {"text_file", "@notes.txt", DesktopErrorKind::Refused},
    {"file_on_another_host", "file://server/etc/passwd", DesktopErrorKind::Refused},
    {"missing_file", "@missing.mp3", DesktopErrorKind::Invalid},
    {"web_address_without_host", "https:///path", DesktopErrorKind::Invalid},
    {"no_scheme", "example.org/page", DesktopErrorKind::Invalid},
    {"spaces_and_breaks", "https://example.org/a b\n", DesktopErrorKind::Invalid},
};

// Takes WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and TestWithParam would bring in a second copy of that base.
class OpenAddress : public DesktopServicesTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(OpenAddress, opens_only_web_addresses_and_local_folders_or_media_files) {
    const auto& row = GetParam();
    // "@song.mp3" loses its first character and becomes the file address of song.mp3 in this
    // test's folder. The table is built before any folder exists, so it cannot hold the full
    // address itself.
    const std::string address = row.address.starts_with('@') ? file_address(row.address.substr(1)) : row.address;
    Received<void, DesktopError> received;
    services->open_address(address, received.callback());
    ASSERT_TRUE(spin_until([&] { return received.arrived(); }));
    if (!row.error) {
        // The text after << is evaluated only when the expectation fails, so error() is not read
        // from an answer that holds a value.
        EXPECT_TRUE(received.answer->has_value()) << received.answer->error().message;
        EXPECT_EQ(fake->opened_addresses().size(), 1u);
        return;
    }
    // An ASSERT and not an EXPECT: the lines below read error(), which is undefined while the
    // answer holds a value.
    ASSERT_FALSE(received.answer->has_value());
    EXPECT_EQ(received.answer->error().kind, *row.error) << received.answer->error().message;
    EXPECT_TRUE(fake->opened_addresses().empty()) << "a refused address never reaches the desktop";
}

// GoogleTest needs each generated name to be unique and made of letters, digits and underscores,
// so the names in the table have to keep to that.
INSTANTIATE_TEST_SUITE_P(DesktopServices, OpenAddress, ::testing::ValuesIn(ADDRESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopServicesTest, a_refused_scheme_says_which_addresses_are_opened) {
    // Calls the check directly, without services or backend, so the result is there at once and no
    // events need to run.
    auto checked = check_open_address("mailto:someone@example.org");
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message, "only http, https and file addresses are opened");
}

TEST_F(DesktopServicesTest, a_folder_opens_by_its_file_address_and_a_file_is_not_a_folder) {
    Received<void, DesktopError> folder_answer;
    services->open_folder(folder / "music", folder_answer.callback());
    Received<void, DesktopError> file_answer;
    services->open_folder(folder / "song.mp3", file_answer.callback());
    // Both requests are under way together, so the wait is for both answers and does not depend on
    // which comes first.
    ASSERT_TRUE(spin_until([&] { return folder_answer.arrived() && file_answer.arrived(); }));
    EXPECT_TRUE(folder_answer.answer->has_value());
    ASSERT_FALSE(file_answer.answer->has_value());
    EXPECT_EQ(file_answer.answer->error().kind, DesktopErrorKind::Invalid);
    // One entry only: the request for song.mp3 failed before it reached the backend, and the
    // folder went there as a file address.
    EXPECT_EQ(fake->opened_addresses(), std::vector<std::string>{file_address("music")});
}

TEST_F(DesktopServicesTest, a_desktop_that_cannot_open_the_address_answers_its_error) {
    // The address used here passes the checks, so the error can come only from the backend and has
    // to reach the caller with its message unchanged.
    fake->set_open_address_error(DesktopError{DesktopErrorKind::System, "no browser"});
    Received<void, DesktopError> received;
    services->open_address("https://example.org/", received.callback());
    ASSERT_TRUE(spin_until([&] { return received.arrived(); }));
    ASSERT_FALSE(received.answer->has_value());
    EXPECT_EQ(received.answer->error().message, "no browser");
}

// -- Pickers.

TEST_F(DesktopServicesTest, a_filter_extension_that_is_not_letters_and_digits_is_refused_before_any_dialog) {
    Received<PickResult, DesktopError> received;
    // The third value allows several items. "mp3" is a good extension, but the one bad entry
    // beside it fails the whole request; it is not just left out of the filter.
    services->pick(PickRequest{"Add music", PickKind::Files, true, PickFilter{"Audio files", {"mp3", "*;rm"}}},
                   [&](PickAnswer answer) { received.answer = std::move(answer); });
    ASSERT_TRUE(spin_until([&] { return received.arrived(); }));
    ASSERT_FALSE(received.answer->has_value());
    EXPECT_EQ(received.answer->error().kind, DesktopErrorKind::Invalid);
    EXPECT_TRUE(fake->pick_requests().empty());
}

TEST_F(DesktopServicesTest, a_second_picker_while_one_is_open_is_busy) {
    Received<PickResult, DesktopError> first;
    Received<PickResult, DesktopError> second;
    // No answer was scripted, so the fake keeps this picker open until answer_open_pick is called
    // below.
    services->pick(PickRequest{"One", PickKind::Files, false, std::nullopt},
                   [&](PickAnswer answer) { first.answer = std::move(answer); });
    services->pick(PickRequest{"Two", PickKind::Files, false, std::nullopt},
                   [&](PickAnswer answer) { second.answer = std::move(answer); });
    // Waits for the second answer alone, since the first cannot arrive while its picker is open.
    ASSERT_TRUE(spin_until([&] { return second.arrived(); }));
    ASSERT_FALSE(second.answer->has_value());
    EXPECT_EQ(second.answer->error().kind, DesktopErrorKind::Busy);
    // Turning the second picker away must not end the first or hand it the second one's answer.
    EXPECT_FALSE(first.arrived());

    ASSERT_TRUE(fake->answer_open_pick(PickResult{PickStatus::Cancelled, {}}));
    ASSERT_TRUE(spin_until([&] { return first.arrived(); }));
    // A cancelled picker is a value with its own status and not an error, so callers must look at
    // the status before they use the paths.
    EXPECT_EQ(first.answer->value().status, PickStatus::Cancelled);
}

struct PickCase {
    std::string_view name;
    PickKind kind;
    bool is_multiple;
    std::vector<std::string> answered;  // names in the test folder
    PickStatus status;
    std::vector<std::string> kept;
};

// In the first row missing.mp3 goes because it does not exist, "music" because it is a folder, and
// the second song.mp3 because it is a repeat. run.sh stays: a picker checks existence and kind,
// not whether opening the file would be allowed.
const PickCase PICK_CASES[] = {
    {"existing_files_are_kept_once_in_order",
     PickKind::Files,
     true,
     {"song.mp3", "missing.mp3", "music", "song.mp3", "run.sh"},
     PickStatus::Chosen,
     {"song.mp3", "run.sh"}},
    {"one_item_when_not_multiple", PickKind::Files, false, {"song.mp3", "run.sh"}, PickStatus::Chosen, {"song.mp3"}},
    {"folders_only_for_a_folder_picker", PickKind::Folders, true, {"song.mp3", "music"}, PickStatus::Chosen, {"music"}},
    {"files_and_folders_mixed",
     PickKind::FilesOrFolders,
     true,
     {"music", "song.mp3"},
     PickStatus::Chosen,
     {"music", "song.mp3"}},
    {"nothing_valid_is_cancelled", PickKind::Files, true, {"missing.mp3", "music"}, PickStatus::Cancelled, {}},
};

class PickAnswers : public DesktopServicesTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickAnswers, hold_only_existing_paths_of_the_asked_kind) {
    const auto& row = GetParam();
    // The backend says Chosen in every row. Where the table expects Cancelled, the services
    // changed the status themselves because no path was left.
    PickResult answered{PickStatus::Chosen, {}};
    for (const auto& name : row.answered)
        answered.paths.push_back(folder / name);
    // Has to be set before pick is called, or the fake would hold the picker open and the wait
    // below would fail.
    fake->script_pick_answer(answered);
    Received<PickResult, DesktopError> received;
    services->pick(PickRequest{"Pick", row.kind, row.is_multiple, std::nullopt},
                   [&](PickAnswer answer) { received.answer = std::move(answer); });
    ASSERT_TRUE(spin_until([&] { return received.arrived(); }));
    ASSERT_TRUE(received.answer->has_value());
    std::vector<std::filesystem::path> expected;
    for (const auto& name : row.kept)
        expected.push_back(folder / name);
    EXPECT_EQ(received.answer->value().status, row.status);
    EXPECT_EQ(received.answer->value().paths, expected);
}

INSTANTIATE_TEST_SUITE_P(DesktopServices, PickAnswers, ::testing::ValuesIn(PICK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopServicesTest, a_picker_error_reaches_the_caller) {
    fake->script_pick_answer(std::unexpected(DesktopError{DesktopErrorKind::System, "portal failed"}));
    Received<PickResult, DesktopError> received;
    // A default request passes the services' own checks, so it gets as far as the scripted error.
    services->pick(PickRequest{}, [&](PickAnswer answer) { received.answer = std::move(answer); });
    ASSERT_TRUE(spin_until([&] { return received.arrived(); }));
    ASSERT_FALSE(received.answer->has_value());
    EXPECT_EQ(received.answer->error().message, "portal failed");
}

// -- Clipboard, login item, capabilities.

TEST_F(DesktopServicesTest, clipboard_text_round_trips_and_a_refusal_is_an_error) {
    // The clipboard calls return their result directly, so this test never has to run events.
    ASSERT_TRUE(services->set_clipboard_text("shared theme").has_value());
    EXPECT_EQ(services->clipboard_text(), "shared theme");
    fake->set_clipboard_refuses(true);
    auto refused = services->set_clipboard_text("second");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, DesktopErrorKind::System);
    // A refused write leaves the earlier text in place; "second" must not show up even though the
    // call was made.
    EXPECT_EQ(services->clipboard_text(), "shared theme");
}

TEST_F(DesktopServicesTest, login_item_changes_and_failures_are_answered) {
    Received<void, DesktopError> set_on;
    services->set_login_item(true, set_on.callback());
    Received<bool, DesktopError> state;
    // Asked without waiting for the change above. The answer `true` shows that the query sees a
    // change requested just before it.
    services->query_login_item(state.callback());
    ASSERT_TRUE(spin_until([&] { return set_on.arrived() && state.arrived(); }));
    EXPECT_TRUE(set_on.answer->has_value());
    EXPECT_EQ(state.answer->value(), true);

    fake->set_login_item_error(DesktopError{DesktopErrorKind::NotGranted, "denied"});
    Received<void, DesktopError> set_off;
    services->set_login_item(false, set_off.callback());
    ASSERT_TRUE(spin_until([&] { return set_off.arrived(); }));
    ASSERT_FALSE(set_off.answer->has_value());
    EXPECT_EQ(set_off.answer->error().kind, DesktopErrorKind::NotGranted);
    // The denied change is listed too, so the denial came from the backend and not from a check
    // ahead of it. The extra parentheses keep the macro from splitting its argument at the comma
    // inside the braces.
    EXPECT_EQ(fake->login_item_changes(), (std::vector<bool>{true, false}));
}

TEST_F(DesktopServicesTest, a_service_the_backend_lacks_is_unavailable_without_asking_it) {
    // Set after the services were built, so a copy of the capabilities taken only at construction
    // would fail this test.
    fake->set_capabilities(DesktopCapabilities{});
    Received<void, DesktopError> opened;
    services->open_address("https://example.org/", opened.callback());
    Received<bool, DesktopError> state;
    services->query_login_item(state.callback());
    Received<PickResult, DesktopError> picked;
    services->pick(PickRequest{}, [&](PickAnswer answer) { picked.answer = std::move(answer); });
    ASSERT_TRUE(spin_until([&] { return opened.arrived() && state.arrived() && picked.arrived(); }));
    EXPECT_EQ(opened.answer->error().kind, DesktopErrorKind::Unavailable);
    EXPECT_EQ(state.answer->error().kind, DesktopErrorKind::Unavailable);
    EXPECT_EQ(picked.answer->error().kind, DesktopErrorKind::Unavailable);
    // This call has no callback, so the missing service is reported in the returned value.
    EXPECT_EQ(services->set_clipboard_text("x").error().kind, DesktopErrorKind::Unavailable);
    EXPECT_TRUE(fake->opened_addresses().empty());
    EXPECT_TRUE(fake->pick_requests().empty());
}

TEST_F(DesktopServicesTest, answers_due_when_the_services_go_are_dropped) {
    bool called = false;
    services->open_address("https://example.org/", [&](auto) { called = true; });
    // Destroys the services, and the fake with them, while the answer is still due.
    services.reset();
    // Runs whatever is still queued. Without this the check below would pass simply because
    // nothing had had a chance to call back.
    tolvex::testing::drain_events();
    EXPECT_FALSE(called);
}

// -- Environment.

TEST_F(DesktopServicesTest, environment_listeners_hear_changes_and_only_changes) {
    std::vector<Appearance> heard;
    // The listener is not called on being added: the expected list below holds the change to Dark
    // and no earlier value.
    services->add_environment_listener([&](const EnvironmentValues& values) { heard.push_back(values.appearance); });
    EnvironmentValues dark;
    dark.appearance = Appearance::Dark;
    fake->set_environment(dark);
    // The same values a second time, which must not be reported again.
    fake->set_environment(dark);
    // Checked without running events, so listeners are called within set_environment and not
    // later, unlike the answers to requests.
    EXPECT_EQ(heard, std::vector<Appearance>{Appearance::Dark});
    EXPECT_EQ(services->environment().appearance, Appearance::Dark);
    EXPECT_EQ(services->environment().platform_kind, PlatformKind::Desktop);
    EXPECT_EQ(services->environment().safe_area, SafeAreaInsets{});
}

}  // namespace
