#include "desktop/output/data_file_window.h"

#include "core/net/data_refresh.h"
#include "core/output/data_file.h"
#include "core/program_state.h"
#include "core/support/clock.h"
#include "core/support/common_dialog_rules.h"
#include "core/support/messages.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryFile>

namespace vrk {
namespace {

// Nothing of the file beyond the limit is read, whatever its reported size.
std::optional<std::string> ReadDataFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > static_cast<qint64>(MaxDataFileSize)) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const qint64 got = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        if (text.size() + static_cast<std::size_t>(got) > MaxDataFileSize) {
            return std::nullopt;
        }
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& place,
                        const char* name) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false); // cmdClose stays the default button
    button->setGeometry(place);
    return button;
}

QLineEdit* MakeFileBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txtFile"));
    box->setGeometry(TwipsRect(240, 360, 3495, 315));
    return box;
}

} // namespace

QString LocalPath(const std::string& path) {
    QString local = ToQString(path);
#ifndef _WIN32
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return local;
}

bool FileExists(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // isFile follows links and is false for folders and devices.
    return QFileInfo(LocalPath(path)).isFile();
}

bool DirectoryWritable(const std::string& directory) {
    QTemporaryFile probe(LocalPath(ProbeDirectory(directory)) +
                         QStringLiteral("vrk-probe-XXXXXX.tmp"));
    return probe.open(); // removed again with the object
}

bool ExportDataFile(const std::string& path, SettingsStore& settings, Messages& messages) {
    const ExportFields fields = ReadExportFields(settings);
    if (const auto field = FieldHoldingSeparator(fields)) {
        messages.ShowMessage(SeparatorInValueMessage(*field), MessageIcon::Warning);
        return false;
    }
    if (DirectoryWritable(DirectoryOf(path))) {
        // Written aside and renamed over the target: a shorter second export leaves no
        // tail of the first, and a failed one leaves the earlier file whole.
        const std::string text = JoinExportFields(fields);
        QSaveFile file(LocalPath(path));
        if (file.open(QIODevice::WriteOnly) &&
            file.write(text.data(), static_cast<qint64>(text.size())) ==
                static_cast<qint64>(text.size()) &&
            file.commit()) {
            messages.ShowMessage(ExportedMessage, MessageIcon::Information);
            return true;
        }
    }
    messages.ShowMessage(TargetNotFoundMessage, MessageIcon::Warning);
    return false;
}

bool ImportDataFile(const std::string& path, RefreshContext& context,
                    const std::function<void()>& showCurrentLeague) {
    const std::optional<std::string> text = ReadDataFile(LocalPath(path));
    if (!text) {
        context.Notices.ShowMessage(WrongFormatMessage, MessageIcon::Warning);
        return false;
    }
    return ImportDataText(*text, context, showCurrentLeague);
}

frmExport::frmExport(QWidget* owner, ProgramState& state, SettingsStore& settings,
                     Messages& messages, DialogPresenter& dialogs, PageFetcher& fetcher,
                     ProgressDisplay& progress, const Clock& clock,
                     std::function<void()> afterImport)
    : SecondaryWindow(owner, "Datei Im-/Export", 4575, 3795), state_(state), settings_(settings),
      messages_(messages), dialogs_(dialogs), fetcher_(fetcher), progress_(progress), clock_(clock),
      afterImport_(std::move(afterImport)) {
    setObjectName(QStringLiteral("frmExport"));

    fraExport = new QGroupBox(QStringLiteral("Dateiexport"), this);
    fraExport->setObjectName(QStringLiteral("fraExport"));
    fraExport->setGeometry(TwipsRect(120, 120, 4335, 1335));
    txtFile[1] = MakeFileBox(fraExport);
    cmdBrowseForFile[1] = MakeButton(fraExport, QStringLiteral("..."),
                                     TwipsRect(3720, 360, 375, 315), "cmdBrowseForFile");
    cmdExportFile = MakeButton(fraExport, QStringLiteral("In Datei exportieren"),
                               TwipsRect(2280, 840, 1815, 315), "cmdExportFile");
    cmdExportFile->setEnabled(false);

    fraImport = new QGroupBox(QStringLiteral("Dateiimport"), this);
    fraImport->setObjectName(QStringLiteral("fraImport"));
    fraImport->setGeometry(TwipsRect(120, 1560, 4335, 1695));
    txtFile[0] = MakeFileBox(fraImport);
    cmdBrowseForFile[0] = MakeButton(fraImport, QStringLiteral("..."),
                                     TwipsRect(3720, 360, 375, 315), "cmdBrowseForFile");
    lblFileExists = new QLabel(QStringLiteral("Datei existiert nicht"), fraImport);
    lblFileExists->setObjectName(QStringLiteral("lblFileExists"));
    lblFileExists->setGeometry(TwipsRect(240, 720, 3855, 255));
    QPalette red = lblFileExists->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblFileExists->setPalette(red);
    lblFileExists->hide();
    cmdImportFile = MakeButton(fraImport, QStringLiteral("Von Datei importieren"),
                               TwipsRect(2280, 1080, 1815, 315), "cmdImportFile");
    cmdImportFile->setEnabled(false);

    cmdClose = new QPushButton(QStringLiteral("Schließen"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(TwipsRect(3000, 3360, 1455, 315));
    cmdClose->setDefault(true);

    QWidget::setTabOrder(txtFile[1], cmdBrowseForFile[1]);
    QWidget::setTabOrder(cmdBrowseForFile[1], cmdExportFile);
    QWidget::setTabOrder(cmdExportFile, txtFile[0]);
    QWidget::setTabOrder(txtFile[0], cmdBrowseForFile[0]);
    QWidget::setTabOrder(cmdBrowseForFile[0], cmdImportFile);
    QWidget::setTabOrder(cmdImportFile, cmdClose);

    for (int index = 0; index < 2; ++index) {
        const auto i = static_cast<std::size_t>(index);
        connect(txtFile[i], &QLineEdit::textChanged, this,
                [this, index] { txtFile_Change(index); });
        connect(cmdBrowseForFile[i], &QPushButton::clicked, this,
                [this, index] { cmdBrowseForFile_Click(index); });
    }
    connect(cmdExportFile, &QPushButton::clicked, this, [this] { cmdExportFile_Click(); });
    connect(cmdImportFile, &QPushButton::clicked, this, [this] { cmdImportFile_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmExport::cmdBrowseForFile_Click(int index) {
    if (!BeginWork()) {
        return;
    }
    const bool save = index == 1;
    clsCommonDialog dialog(dialogs_);
    dialog.Filter = DataFileFilter;
    const std::string programDirectory = FromQString(QCoreApplication::applicationDirPath());
    try {
        if (save) {
            dialog.ShowSave(programDirectory);
        } else {
            dialog.ShowOpen(programDirectory);
        }
        if (!dialog.Filename.empty()) {
            txtFile.at(save ? 1 : 0)->setText(ToQString(dialog.Filename));
        }
    } catch (const CommonDialogError& error) {
        messages_.ShowMessage(error.what(), MessageIcon::Critical);
    }
    EndWork();
}

void frmExport::txtFile_Change(int index) {
    if (index == 0) {
        const std::string text = FromQString(txtFile[0]->text());
        const bool exists = FileExists(text);
        lblFileExists->setVisible(!text.empty() && !exists);
        cmdImportFile->setEnabled(exists);
    } else {
        cmdExportFile->setEnabled(ExportTargetUsable(FromQString(txtFile[1]->text())));
    }
}

void frmExport::cmdExportFile_Click() {
    if (!BeginWork()) {
        return;
    }
    const std::string target = FromQString(txtFile[1]->text());
    const std::string directory = DirectoryOf(target);
    bool go = true;
    if (!DirectoryWritable(directory)) {
        go = messages_.AskYesNo(CreateDirectoryQuestion(directory));
        if (go) {
            QDir().mkpath(LocalPath(directory)); // a failure shows in the export's report
        }
    }
    if (go) {
        ExportDataFile(target, settings_, messages_);
        txtFile_Change(0); // the import side may name the file just written
    }
    EndWork();
}

void frmExport::cmdImportFile_Click() {
    if (!BeginWork()) {
        return;
    }
    RefreshContext context{fetcher_,       settings_,        messages_,      progress_,
                           state_.Matches, state_.Standings, state_.Options, clock_.Today()};
    ImportDataFile(FromQString(txtFile[0]->text()), context, afterImport_);
    EndWork();
}

void frmExport::cmdClose_Click() {
    close();
}

bool frmExport::BeginWork() {
    if (busy_) {
        return false; // a click while an import or a dialog is under way
    }
    busy_ = true;
    return true;
}

void frmExport::EndWork() {
    busy_ = false;
    if (pendingClose_) {
        const int result = *pendingClose_;
        pendingClose_.reset();
        SecondaryWindow::done(result);
    }
}

void frmExport::done(int result) {
    if (busy_) {
        pendingClose_ = result;
        return;
    }
    SecondaryWindow::done(result);
}

} // namespace vrk
