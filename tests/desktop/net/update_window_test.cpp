// The update and history windows driven through their handlers, against a scripted
// data server.

#include "core/net/data_refresh.h"
#include "core/net/page_fetcher.h"
#include "core/net/protocol.h"
#include "core/net/version_history.h"
#include "core/support/openable_address.h"
#include "core/support/product.h"
#include "desktop/net/history_window.h"
#include "desktop/net/update_window.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"
#include "support/opened_addresses.h"
#include "support/test_support.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace vrk {
namespace {

// Answers each path with a body as it comes off the wire, or fails; records the paths.
class ScriptedFetcher final : public PageFetcher {
public:
    std::string FetchPage(std::string_view path, bool firstLineOnly,
                          std::string_view fallback) override {
        Paths.emplace_back(path);
        if (WhileFetching) {
            WhileFetching();
        }
        const auto body = Bodies.find(std::string(path));
        if (body == Bodies.end()) {
            return FinishFetchedText({}, true, firstLineOnly, fallback);
        }
        return FinishFetchedText(body->second, false, firstLineOnly, fallback);
    }
    bool IsOnline() override { return Online; }

    std::map<std::string, std::string> Bodies; // a path not here fails
    bool Online = true;
    std::function<void()> WhileFetching; // window events running during the request
    std::vector<std::string> Paths;
};

QColor TextColour(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

// Text1 as plain lines, the way the window shows a text with CR LF line ends.
QString AsShown(const std::string& crLfText) {
    return ToQString(crLfText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);

class UpdateWindowTest : public ::testing::Test {
protected:
    frmUpdate& Load(std::optional<std::string> versionBody) {
        if (versionBody) {
            fetcher.Bodies[std::string(LatestVersionPath)] = *versionBody;
        }
        window.reset();
        window = std::make_unique<frmUpdate>(nullptr, fetcher, messages);
        return *window;
    }

    ScriptedFetcher fetcher;
    test::RecordingMessages messages;
    test::OpenedAddresses opened;
    std::unique_ptr<frmUpdate> window;
};

TEST_F(UpdateWindowTest, ShowsWhereThisVersionStandsAgainstTheServer) {
    const QString upToDate = QStringLiteral("Sie besitzen bereits die aktuellste Version.");
    const QString newer = QStringLiteral(
        "Es gibt eine neuere Version von VRK. Laden Sie sich die neueste Version jetzt "
        "herunter um immer auf dem aktuellsten Stand zu bleiben.");
    const QString noConnection =
        QStringLiteral("Es konnte keine Verbindung zum Server hergestellt werden um die "
                       "aktuellste Version des Programms zu prüfen.");
    const QString testVersion = QStringLiteral("Sie besitzen eine vorläufige Testversion.");
    const struct {
        std::optional<std::string> Body; // none: the request fails
        QString Shown;
        QColor OwnColour;
        std::size_t Notice; // the one Label2 shown
        QString NoticeText;
        bool Download;
    } cases[] = {
        {"2.5.0\n", QStringLiteral("2.5.0"), Blue, 0, upToDate, false},
        {"2.6.0", QStringLiteral("2.6.0"), Red, 1, newer, true},
        {"  2.6.0 \n", QStringLiteral("2.6.0"), Red, 1, newer, true},
        {"2.4.9", QStringLiteral("2.4.9"), Blue, 3, testVersion, false},
        {"2.10.0", QStringLiteral("2.10.0"), Blue, 3, testVersion, false},
        {"2.5.0\r\n", QStringLiteral("2.5.0\r"), Red, 1, newer, true},
        {"3.", QStringLiteral("3."), Red, 1, newer, true},
        {std::nullopt, QStringLiteral("???"), Blue, 2, noConnection, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown.toStdString());
        fetcher.Paths.clear();
        frmUpdate& w = Load(c.Body);
        EXPECT_EQ(w.lblVersions[0]->text(), QStringLiteral("2.5.0"));
        EXPECT_EQ(w.lblVersions[1]->text(), c.Shown);
        EXPECT_EQ(TextColour(w.lblVersions[0]), c.OwnColour);
        for (std::size_t i = 0; i < w.Label2.size(); ++i) {
            EXPECT_EQ(w.Label2[i]->isHidden(), i != c.Notice) << "Label2(" << i << ")";
        }
        EXPECT_EQ(w.Label2[c.Notice]->text(), c.NoticeText);
        EXPECT_EQ(w.cmdDownload->isEnabled(), c.Download);
        EXPECT_EQ(w.cmdDownload->isDefault(), c.Download);
        EXPECT_TRUE(w.cmdShowHistory->isEnabled());
        EXPECT_EQ(fetcher.Paths, std::vector<std::string>{std::string(LatestVersionPath)});
        EXPECT_TRUE(messages.Shown.empty()) << "the window itself tells of a failure";
        fetcher.Bodies.clear();
    }
}

TEST_F(UpdateWindowTest, CaptionControlsAndColours) {
    frmUpdate& w = Load("2.5.0");
    EXPECT_EQ(w.windowTitle(), ToQString("Update  -  " + ProductCaption()));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Ihre aktuelle Version:"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("Neueste Version:"));
    EXPECT_EQ(w.cmdShowHistory->text(), QStringLiteral("Historie öffnen"));
    EXPECT_EQ(w.cmdDownload->text(), QStringLiteral("Herunterladen"));
    EXPECT_EQ(w.cmdClose->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(TextColour(w.lblVersions[1]), Blue);
    EXPECT_EQ(TextColour(w.Label2[0]), Green);
    EXPECT_EQ(TextColour(w.Label2[1]), Red);
    EXPECT_EQ(TextColour(w.Label2[2]), Red);
    EXPECT_EQ(TextColour(w.Label2[3]), Green);
    EXPECT_EQ(w.lblVersions[1]->geometry(), TwipsRect(2400, 600, 1935, 255));
    EXPECT_EQ(w.Label2[0]->geometry(), TwipsRect(240, 1200, 4215, 255));
    EXPECT_EQ(w.Label2[1]->geometry(), TwipsRect(240, 960, 4215, 615));
    EXPECT_EQ(w.cmdClose->geometry(), TwipsRect(3120, 1680, 1215, 315));
    for (const QWidget* child : w.findChildren<QWidget*>()) {
        EXPECT_TRUE(w.rect().contains(child->geometry())) << child->objectName().toStdString();
    }
}

TEST_F(UpdateWindowTest, CloseButtonAndEscCloseTheWindow) {
    frmUpdate& w = Load("2.5.0");
    w.show();
    QTest::keyClick(&w, Qt::Key_A);
    QTest::keyClick(&w, Qt::Key_Return); // no default button while up to date
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    w.show();
    QTest::mouseClick(w.cmdClose, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(UpdateWindowTest, DownloadOpensTheAddressTheServerNames) {
    const struct {
        std::optional<std::string> Body;
        QString Opened; // empty: nothing opened
        bool Message;
    } cases[] = {
        {"https://vrk1920.example.net/download/",
         QStringLiteral("https://vrk1920.example.net/download/"), false},
        {std::nullopt, QString(), true},
        {"ab", QString(), false}, // too short to be an address
        // A server that does not know its own address answers relative to itself.
        {"?s=download", QStringLiteral("http://192.0.2.9:8019/vrk/?s=download"), false},
        {"/dl/vrk.deb", QStringLiteral("http://192.0.2.9:8019/dl/vrk.deb"), false},
    };
    qputenv("VRK_DATA_SERVER", "http://192.0.2.9:8019/vrk");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body.value_or("(no connection)"));
        frmUpdate& w = Load("2.6.0");
        if (c.Body) {
            fetcher.Bodies[std::string(DownloadLinkPath)] = *c.Body;
        }
        w.show();
        fetcher.Paths.clear();
        messages.Shown.clear();
        opened.Addresses.clear();

        QTest::mouseClick(w.cmdDownload, Qt::LeftButton);

        EXPECT_EQ(fetcher.Paths, std::vector<std::string>{std::string(DownloadLinkPath)});
        EXPECT_EQ(opened.Addresses, c.Opened.isEmpty() ? QStringList() : QStringList{c.Opened});
        ASSERT_EQ(messages.Shown.size(), c.Message ? 1u : 0u);
        if (c.Message) {
            EXPECT_EQ(messages.Shown[0].Text, ConnectionMessage());
            EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Exclamation);
        }
        EXPECT_TRUE(w.isVisible()) << "the window stays open";
        fetcher.Bodies.clear();
    }
    qunsetenv("VRK_DATA_SERVER");
}

TEST_F(UpdateWindowTest, DownloadAddressesThatAreNoWebAddressesAreRefused) {
    // Absolute addresses stay as the server sent them, so none of these may reach the
    // desktop: the shell would run the program or open the local file they name.
    for (const std::string body :
         {"file:///C:/Windows/System32/calc.exe", "file:///usr/share/applications/xterm.desktop",
          "javascript:alert(1)", "smb://192.0.2.9/share/setup.exe", "mailto:someone@example.net"}) {
        SCOPED_TRACE(body);
        frmUpdate& w = Load("2.6.0");
        fetcher.Bodies[std::string(DownloadLinkPath)] = body;
        w.show();
        messages.Shown.clear();
        opened.Addresses.clear();

        QTest::mouseClick(w.cmdDownload, Qt::LeftButton);

        EXPECT_TRUE(opened.Addresses.isEmpty()) << opened.Addresses.join(' ').toStdString();
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].Text, RefusedAddressMessage(body));
        EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Exclamation);
        fetcher.Bodies.clear();
    }
}

TEST_F(UpdateWindowTest, SecondDownloadClickWhileTheRequestRunsIsIgnored) {
    frmUpdate& w = Load("2.6.0");
    fetcher.Bodies[std::string(DownloadLinkPath)] = "https://vrk1920.example.net/download/";
    fetcher.Paths.clear();
    int nested = 0;
    fetcher.WhileFetching = [&] {
        if (nested++ == 0) {
            w.cmdDownload_Click();
        }
    };
    w.cmdDownload_Click();
    EXPECT_EQ(fetcher.Paths.size(), 1u);
    EXPECT_EQ(opened.Addresses.size(), 1);

    // Once the request is over the button works again.
    fetcher.WhileFetching = nullptr;
    w.cmdDownload_Click();
    EXPECT_EQ(opened.Addresses.size(), 2);
}

TEST_F(UpdateWindowTest, ClosingDuringTheDownloadRequestWaitsForItsEnd) {
    const std::function<void(frmUpdate&)> closers[] = {
        [](frmUpdate& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](frmUpdate& w) { QTest::mouseClick(w.cmdClose, Qt::LeftButton); },
        [](frmUpdate& w) { w.close(); },
    };
    for (const auto& closeWindow : closers) {
        frmUpdate& w = Load("2.6.0");
        fetcher.Bodies[std::string(DownloadLinkPath)] = "https://vrk1920.example.net/download/";
        w.show();
        opened.Addresses.clear();
        bool visibleDuringRequest = false;
        fetcher.WhileFetching = [&] {
            closeWindow(w);
            visibleDuringRequest = w.isVisible();
        };
        w.cmdDownload_Click();
        fetcher.WhileFetching = nullptr;
        EXPECT_TRUE(visibleDuringRequest);
        EXPECT_FALSE(w.isVisible()) << "closed once the answer is in";
        EXPECT_TRUE(opened.Addresses.isEmpty()) << "nothing opens for a closed window";
        EXPECT_TRUE(messages.Shown.empty());
    }
}

// Remembers what the history window being loaded showed when the message came.
class TextAtMessage final : public Messages {
public:
    void ShowMessage(std::string_view text, MessageIcon icon, std::string_view) override {
        Shown.push_back({std::string(text), icon});
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (const auto* history = qobject_cast<frmHistory*>(top)) {
                texts.push_back(history->Text1->toPlainText());
            }
        }
        EXPECT_EQ(texts.size(), 1) << "one history window at a time";
        TextThen.push_back(texts.value(0));
    }
    struct Message {
        std::string Text;
        MessageIcon Icon;
    };
    std::vector<Message> Shown;
    QStringList TextThen;
};

class HistoryWindowTest : public ::testing::Test {
protected:
    frmHistory& Load() {
        window.reset();
        window = std::make_unique<frmHistory>(nullptr, fetcher, messages);
        return *window;
    }

    ScriptedFetcher fetcher;
    TextAtMessage messages;
    std::unique_ptr<frmHistory> window;
};

TEST_F(HistoryWindowTest, ShowsTheServersHistory) {
    const struct {
        std::string Body;
        QString Shown;
    } cases[] = {
        {"v2.6.0 (01.08.2020)\n- Neue Saison 2020 / 2021\n\nv2.5.0 (10.08.2019)\n- Alt",
         QStringLiteral("v2.6.0 (01.08.2020)\n- Neue Saison 2020 / 2021\n\nv2.5.0 "
                        "(10.08.2019)\n- Alt")},
        // CR LF becomes CR CR LF, still one line break as a Windows text box shows it.
        {"eins\r\nzwei\r\n", QStringLiteral("eins\nzwei\n")},
        {"- Tor f\xFCr Schalke", QStringLiteral("- Tor für Schalke")},
        {"ab", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        fetcher.Bodies[std::string(HistoryPath)] = c.Body;
        fetcher.Paths.clear();
        frmHistory& w = Load();
        EXPECT_EQ(w.Text1->toPlainText(), c.Shown);
        EXPECT_EQ(fetcher.Paths, std::vector<std::string>{std::string(HistoryPath)});
        EXPECT_TRUE(messages.Shown.empty());
    }
}

TEST_F(HistoryWindowTest, FailedRequestShowsTheBuiltInTextThenTheMessage) {
    frmHistory& w = Load();
    const QString builtIn = AsShown(BuiltInHistoryText());
    EXPECT_EQ(w.Text1->toPlainText(), builtIn);
    EXPECT_TRUE(w.Text1->toPlainText().startsWith(QStringLiteral("v2.5.0 (10.08.2019)\n- ")));
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, ConnectionMessage());
    EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Exclamation);
    EXPECT_EQ(messages.TextThen[0], builtIn) << "the text is there before the message";
}

TEST_F(HistoryWindowTest, OfflineShowsTheBuiltInTextWithoutAsking) {
    fetcher.Online = false;
    fetcher.Bodies[std::string(HistoryPath)] = "v9.9.9 (01.01.2030)\n- vom Server";
    frmHistory& w = Load();
    EXPECT_EQ(w.Text1->toPlainText(), AsShown(BuiltInHistoryText()));
    EXPECT_TRUE(fetcher.Paths.empty());
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(HistoryWindowTest, ReadOnlyCaptionedAndCentredOverTheUpdateWindow) {
    test::RecordingMessages updateMessages;
    fetcher.Bodies[std::string(LatestVersionPath)] = "2.5.0";
    fetcher.Bodies[std::string(HistoryPath)] = "v2.5.0 (10.08.2019)\n- Neue Saison 2019 / 2020";
    frmUpdate update(nullptr, fetcher, updateMessages);
    update.move(100, 80);
    update.show();

    frmHistory history(&update, fetcher, messages);
    history.show();
    EXPECT_EQ(history.windowTitle(), ToQString("Historie  -  " + ProductCaption()));
    EXPECT_TRUE(history.Text1->isReadOnly());
    EXPECT_EQ(history.Text1->toPlainText(),
              QStringLiteral("v2.5.0 (10.08.2019)\n- Neue Saison 2019 / 2020"));
    // Centred over the update window as SecondaryWindow centres: its position is the
    // frame's, its size the client area's.
    const QPoint middle = history.pos() + QPoint(history.width() / 2, history.height() / 2);
    EXPECT_LE((middle - update.geometry().center()).manhattanLength(), 2);
    EXPECT_TRUE(history.rect().contains(history.Text1->geometry()));
    QTest::keyClick(&history, Qt::Key_Escape);
    EXPECT_FALSE(history.isVisible());
    EXPECT_TRUE(update.isVisible()) << "Esc closes only the history";
}

} // namespace
} // namespace vrk
