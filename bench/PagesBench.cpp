// The list pages and the popover, offscreen, built as the program builds them.
// - Changes on a page on screen, each until laid out and painted: a search keystroke on a Dictionary of
//   2,000 words, a new dictation on a visible Home of 100, a state change of the popover with 100
//   recent dictations, the Mode page's Smart Formatting switch. Goal: under 8 ms each.
// - Opening, until the first screen is laid out and painted: the popover and Home with 100 dictations
//   of 10,000 characters (goal: under 50 ms) and the popover with one of 1 MB; Dictionary with 3,000
//   words and with 20,000 words and 20,000 learned words, Snippets with 1,000 and 5,000, Mode with
//   2,000 custom modes, the popover on a stored history of 5,000 dictations (goal: under 200 ms each).
//   Rows below the first screens are made on the following turns of the event loop; the time until
//   the last row is there is printed beside, without a goal.
#include "account/SyncManager.h"
#include "bench/BenchDisplay.h"
#include "bench/Figures.h"
#include "engine/CustomMode.h"
#include "engine/HistoryStore.h"
#include "engine/UpperCaseUuid.h"
#include "pages/DictionaryView.h"
#include "pages/HomeView.h"
#include "pages/SnippetsView.h"
#include "pages/StyleView.h"
#include "shell/MenuBarView.h"
#include "tests/app/ShellRig.h"
#include "tests/support/FakePasteboard.h"
#include "tests/support/TestSettings.h"
#include "ui/RowStack.h"
#include "ui/ToggleSwitch.h"
#include "ui/UiTheme.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Timer = std::chrono::steady_clock;
using State = RecordingManager::State;

constexpr QSize windowSize{800, 600};

// The page's collaborators, signed out: nothing goes to the network.
struct PageRig : TestSettings
{
    HistoryStore history{settings};
    QNetworkAccessManager network;
    SyncManager sync{{settings, history, [this]() -> QNetworkAccessManager& { return network; },
                      [] { return std::optional<QString>(); }, [] { return false; },
                      QStringLiteral("http://127.0.0.1:9")}};
    FakePasteboard pasteboard;

    ListParts::PageCollaborators listPage()
    {
        return {settings, sync, [] { return false; }};
    }
    HomeView::Collaborators home()
    {
        return {history, sync, settings, pasteboard, [] { return false; }};
    }
};

// A pseudo-word from `n`: Nordic letters, 4 to 11 of them.
QString word(int n)
{
    static const QString letters = QStringLiteral("abdefghijklmnoprstuvyæøåäö");
    QString text;
    quint32 x = quint32(n) * 2654435761u + 12345u;
    const int length = 4 + int(x % 8);
    for (int i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        text.append(letters.at(int((x >> 16) % quint32(letters.size()))));
    }
    return text;
}

QStringList words(int count, int offset = 0)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(word(i + offset) + QString::number(i));
    return list;
}

// Running text of about `length` characters.
QString prose(int length, int seed)
{
    QString text;
    for (int i = seed; text.size() < length; ++i)
        text += word(i) + (i % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" "));
    return text.left(length);
}

QList<HistoryStore::Entry> dictations(int count, int length)
{
    QList<HistoryStore::Entry> entries;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i)
        entries.append({newUpperCaseUuid(), prose(length, i), now.addSecs(-600 * i), 4.0});
    return entries;
}

// The page made by `make` in a window of its own, shown, laid out and painted.
struct Shown
{
    std::unique_ptr<QWidget> window;
    QWidget* page;
};

Shown show(const std::function<QWidget*(QWidget*)>& make)
{
    auto window = std::make_unique<QWidget>();
    window->resize(windowSize);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* page = make(window.get());
    layout->addWidget(page);
    window->show();
    QCoreApplication::processEvents();
    return {std::move(window), page};
}

// Until every row of the page's lists is made.
void finishRows(QWidget& page)
{
    const auto complete = [&] {
        const QList<RowStack*> stacks = page.findChildren<RowStack*>();
        return std::all_of(stacks.begin(), stacks.end(), [](const RowStack* stack) { return stack->isComplete(); });
    };
    while (!complete())
        QCoreApplication::processEvents();
}

struct Opening
{
    double open = 0;
    double complete = 0;
};

// Medians over `runs` openings of what `make` builds (its fixture prepared by `prepare` each time).
template <class Rig>
Opening opening(int runs, const std::function<void(Rig&)>& prepare, const std::function<QWidget*(Rig&, QWidget*)>& make)
{
    std::vector<double> opens;
    std::vector<double> completes;
    for (int run = 0; run < runs; ++run) {
        Rig rig;
        prepare(rig);
        const auto start = Timer::now();
        Shown shown = show([&](QWidget* window) { return make(rig, window); });
        const auto open = Timer::now();
        finishRows(*shown.page);
        const auto complete = Timer::now();
        opens.push_back(ms(start, open));
        completes.push_back(ms(start, complete));
        shown.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return {median(opens), median(completes)};
}

// The median of `runs` calls of `change`, each until laid out and painted.
double perChange(int runs, const std::function<void(int)>& change)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Timer::now();
        change(run);
        QCoreApplication::processEvents();
        times.push_back(ms(start, Timer::now()));
    }
    return median(times);
}

MenuBarView* popover(ShellRig& shell, QWidget* parent)
{
    return new MenuBarView({shell.rig.manager, shell.rig.history, shell.listener, shell.status(), shell.rig.pasteboard,
                            [] {}, [] {}, [] {}, [] {}},
                           parent);
}

QByteArray storedHistory(int count, int length)
{
    QString error;
    return *HistoryStore::encode(dictations(count, length), &error);
}

// VUMO_BENCH_ONLY=text runs only the figures whose name holds it.
bool wanted(const char* what)
{
    const QString only = qEnvironmentVariable("VUMO_BENCH_ONLY");
    return only.isEmpty() || QString::fromUtf8(what).contains(only);
}

void row(const char* what, double figure, const char* goal)
{
    std::printf("%-58s %9.2f ms   %s\n", what, figure, goal);
}

void openRow(const char* what, const Opening& figure, const char* goal)
{
    std::printf("%-58s %9.2f ms   %-12s (all rows made: %.0f ms)\n", what, figure.open, goal, figure.complete);
}

} // namespace

int main(int argc, char** argv)
{
    benchOffscreen();
    QApplication app(argc, argv);
    UiTheme::apply(app);

    std::printf("\nlist pages and popover, offscreen, %dx%d, medians\n", windowSize.width(), windowSize.height());

    // Changes on a page on screen.
    if (wanted("search keystroke")) {
        PageRig rig;
        rig.settings.setDictionaryWords(words(2000));
        Shown shown = show([&](QWidget* window) { return new DictionaryView(rig.listPage(), window); });
        finishRows(*shown.page);
        QLineEdit* search = static_cast<DictionaryView*>(shown.page)->searchLineEdit();
        const double keystroke = perChange(20, [&](int run) {
            if (run % 2 == 0)
                QTest::keyClick(search, Qt::Key_E);
            else
                QTest::keyClick(search, Qt::Key_Backspace);
        });
        row("search keystroke, Dictionary of 2,000 words", keystroke, "goal < 8");
    }
    if (wanted("new dictation")) {
        PageRig rig;
        rig.history.setEntries(dictations(100, 200));
        Shown shown = show([&](QWidget* window) { return new HomeView(rig.home(), window); });
        const double entry = perChange(10, [&](int run) { rig.history.add(prose(200, 1000 + run), 3.0); });
        row("new dictation on a visible Home of 100", entry, "goal < 8");
    }
    if (wanted("popover state change")) {
        ShellRig shell;
        shell.rig.history.setEntries(dictations(100, 200));
        Shown shown = show([&](QWidget* window) { return popover(shell, window); });
        const double change = perChange(
            10, [&](int run) { shell.rig.manager.setState(run % 2 == 0 ? State::recording : State::idle); });
        row("popover state change, 100 recent dictations", change, "goal < 8");
    }
    if (wanted("Smart Formatting")) {
        PageRig rig;
        Shown shown = show([&](QWidget* window) { return new StyleView(rig.settings, window); });
        auto* toggle = shown.page->findChild<ToggleSwitch*>();
        const double change = perChange(10, [&](int) { toggle->click(); });
        row("Mode page, the Smart Formatting switch", change, "goal < 8");
    }

    // Opening.
    if (wanted("popover, 100 dictations of 10,000 characters"))
        openRow("popover, 100 dictations of 10,000 characters",
                opening<ShellRig>(
                    5, [](ShellRig& shell) { shell.rig.history.setEntries(dictations(100, 10000)); },
                    [](ShellRig& shell, QWidget* window) { return popover(shell, window); }),
                "goal < 50");
    if (wanted("Home, 100 dictations of 10,000 characters"))
        openRow("Home, 100 dictations of 10,000 characters",
                opening<PageRig>(
                    5, [](PageRig& rig) { rig.history.setEntries(dictations(100, 10000)); },
                    [](PageRig& rig, QWidget* window) { return new HomeView(rig.home(), window); }),
                "goal < 50");
    if (wanted("popover, one dictation of 1 MB"))
        openRow("popover, one dictation of 1 MB",
                opening<ShellRig>(
                    3, [](ShellRig& shell) { shell.rig.history.setEntries(dictations(1, 1 << 20)); },
                    [](ShellRig& shell, QWidget* window) { return popover(shell, window); }),
                "no hang");
    if (wanted("Dictionary, 3,000 words"))
        openRow("Dictionary, 3,000 words",
                opening<PageRig>(
                    5, [](PageRig& rig) { rig.settings.setDictionaryWords(words(3000)); },
                    [](PageRig& rig, QWidget* window) { return new DictionaryView(rig.listPage(), window); }),
                "goal < 200");
    if (wanted("Dictionary, 20,000 words and 20,000 learned words"))
        openRow("Dictionary, 20,000 words and 20,000 learned words",
                opening<PageRig>(
                    3,
                    [](PageRig& rig) {
                        rig.settings.setDictionaryWords(words(20000));
                        QJsonObject learned;
                        const char* codes[] = {"no", "sv", "da", "fi", "en"};
                        for (int i = 0; i < 5; ++i)
                            learned.insert(QString::fromLatin1(codes[i]),
                                           QJsonArray::fromStringList(words(4000, 50000 + 4000 * i)));
                        rig.settings.store().setString(
                            Settings::learnedWordsKey,
                            QString::fromUtf8(QJsonDocument(learned).toJson(QJsonDocument::Compact)));
                    },
                    [](PageRig& rig, QWidget* window) { return new DictionaryView(rig.listPage(), window); }),
                "goal < 200");
    for (int count : {1000, 5000}) {
        const QByteArray what = QStringLiteral("Snippets, %L1 snippets").arg(count).toUtf8();
        if (wanted(what.constData()))
            openRow(what.constData(),
                    opening<PageRig>(
                        3,
                        [count](PageRig& rig) {
                            QList<SnippetEntry> snippets;
                            for (int i = 0; i < count; ++i)
                                snippets.append({newUpperCaseUuid(), word(i) + QString::number(i), prose(120, i)});
                            rig.settings.setSnippets(snippets);
                        },
                        [](PageRig& rig, QWidget* window) { return new SnippetsView(rig.listPage(), window); }),
                    "goal < 200");
    }
    if (wanted("Mode, 2,000 custom modes"))
        openRow("Mode, 2,000 custom modes",
                opening<PageRig>(
                    3,
                    [](PageRig& rig) {
                        QList<CustomMode> modes;
                        for (int i = 0; i < 2000; ++i)
                            modes.append({newUpperCaseUuid(), word(i) + QString::number(i), prose(300, i),
                                          QStringLiteral("envelope")});
                        rig.settings.setCustomModes(modes);
                    },
                    [](PageRig& rig, QWidget* window) { return new StyleView(rig.settings, window); }),
                "goal < 200");
    if (wanted("stored history")) {
        TestSettings stored;
        stored.settings.setHistoryData(storedHistory(5000, 300));
        std::vector<double> times;
        for (int run = 0; run < 3; ++run) {
            ShellRig shell;
            const auto start = Timer::now();
            HistoryStore read(stored.settings);
            shell.rig.history.setEntries(read.entries());
            Shown shown = show([&](QWidget* window) { return popover(shell, window); });
            times.push_back(ms(start, Timer::now()));
        }
        row("popover on a stored history of 5,000 (read, then open)", median(times), "goal < 200");
    }
    return 0;
}
