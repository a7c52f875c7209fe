// Files dropped on a window: the uri-list reader, and drags as Qt delivers them: accepted only with file
// addresses and a registered handler, one call per drop with the addresses in order, the handler gone
// with the element that registered it.

#include "framework/ui/input/file_drops.h"

#include "framework/reactive/runtime.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/window/uri_list.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::Harness;

TEST(UriList, LinesWithoutCommentsAndBlanks) {
    EXPECT_EQ(parse_uri_list("file:///a/x.wsz\r\n# a comment\r\n\r\n  file:///b/y%20z.wal  \r\nfile:///c"),
              (std::vector<std::string>{"file:///a/x.wsz", "file:///b/y%20z.wal", "file:///c"}));
    EXPECT_EQ(parse_uri_list("file:///one\nfile:///two\n"), (std::vector<std::string>{"file:///one", "file:///two"}));
    EXPECT_TRUE(parse_uri_list("").empty());
    EXPECT_TRUE(parse_uri_list("#only\r\n\r\n").empty());
    std::string many;
    for (int i = 0; i < 10'050; ++i)
        many += "file:///f" + std::to_string(i) + "\r\n";
    EXPECT_EQ(parse_uri_list(many).size(), MAX_URI_LIST_ITEMS);
}

class FileDrops : public ::testing::Test {
protected:
    bool drag_enters(const QMimeData& data) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        deliver(enter);
        return enter.isAccepted();
    }
    void drop(const QMimeData& data) {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        deliver(event);
    }
    // Straight to the window, as Qt's drag manager hands a drag to the widget under it (an event sent
    // through the application would need a drag in progress).
    void deliver(QEvent& event) { static_cast<QObject&>(h.window()).event(&event); }
    static std::unique_ptr<QMimeData> addresses(const QByteArray& list) {
        auto data = std::make_unique<QMimeData>();
        data->setData("text/uri-list", list);
        return data;
    }

    Harness h{{.width = 300, .height = 200}};
    std::vector<std::vector<std::string>> drops;
};

TEST_F(FileDrops, OnlyAddressesReachTheHandlerOnceADrop) {
    const auto files = addresses("file:///music/a.wsz\r\nfile:///music/notes.txt\r\n");
    EXPECT_FALSE(drag_enters(*files));  // no handler yet
    h.mount([this] {
        EXPECT_TRUE(
            register_file_drop_handler([this](const std::vector<std::string>& dropped) { drops.push_back(dropped); }));
        return box(style().grow(1));
    });
    h.settle();
    EXPECT_TRUE(drag_enters(*files));
    QMimeData text;
    text.setText("just words");
    EXPECT_FALSE(drag_enters(text));
    drop(text);
    EXPECT_TRUE(drops.empty());

    drop(*files);
    EXPECT_EQ(drops, (std::vector<std::vector<std::string>>{{"file:///music/a.wsz", "file:///music/notes.txt"}}));

    // The element that registered it goes away, and the window refuses drags again.
    h.mount([] { return box(style().grow(1)); });
    h.settle();
    EXPECT_FALSE(drag_enters(*files));
    drop(*files);
    EXPECT_EQ(drops.size(), 1u);
}

TEST(FileDropsOutsideAWindow, RegisterNothing) {
    reactive::Runtime runtime;
    EXPECT_FALSE(register_file_drop_handler([](const std::vector<std::string>&) {}));
}

}  // namespace
