/*
 * Shows a Qt file dialog for a pick request and hands the outcome to a callback. open_file_picker
 * has make_dialog build the dialog, shows it and returns without waiting; the answer comes later,
 * from the dialog's finished signal. An accepted choice also updates the remembered folder, which
 * picker_start_folder tries first for the next dialog.
 */
#include "framework/desktop/file_picker_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QStandardPaths>
#include <QTreeView>

namespace framework::desktop {

namespace {

// The folder a picker was left in with a choice, for the rest of the run (engine thread only).
QString& last_used_folder() {
    static QString folder;
    return folder;
}

bool is_folder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Qt's dialog, told to accept whatever existing files and folders are selected instead of entering
// a selected folder when the user presses Open (a double click still enters it).
class MixedPickerDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // Calls QDialog's accept directly, past QFileDialog's own, so the checks here decide.
    // Returning early leaves the dialog open, which happens when nothing is selected or one
    // selected entry does not exist.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        for (const QString& file : files) {
            if (!QFileInfo::exists(file))
                return;
        }
        QDialog::accept();
    }
};

// Builds the text form Qt parses, such as "Audio (*.mp3 *.MP3)". Both cases are listed because
// file name matching can be case-sensitive; an extension without letters is listed once.
QString name_filter(const PickFilter& filter) {
    QStringList patterns;
    for (const auto& extension : filter.extensions) {
        const QString lower = QString::fromStdString(extension).toLower();
        const QString upper = lower.toUpper();
        patterns << "*." + lower;
        if (upper != lower)
            patterns << "*." + upper;
    }
    return QString::fromStdString(filter.name) + " (" + patterns.join(' ') + ")";
}

QFileDialog* make_dialog(const PickRequest& request) {
    // Picking several folders takes this path too, because Qt's Directory mode returns a single
    // one.
    const bool needs_mixed =
        request.kind == PickKind::FilesOrFolders || (request.kind == PickKind::Folders && request.is_multiple);
    QFileDialog* dialog = needs_mixed ? new MixedPickerDialog() : new QFileDialog();
    dialog->setWindowTitle(request.title.empty() ? QString(DEFAULT_PICKER_TITLE)
                                                 : QString::fromStdString(request.title));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (needs_mixed) {
        // The accept override and the views searched below belong to Qt's own widget dialog, which
        // a native one would bypass. This has to come before findChildren, as the views must exist
        // to be found.
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        const auto selection =
            request.is_multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
        // Done after setFileMode, which sets the selection mode of the views itself: ExistingFiles
        // would otherwise allow several entries in a single pick.
        for (auto* view : dialog->findChildren<QListView*>())
            view->setSelectionMode(selection);
        for (auto* view : dialog->findChildren<QTreeView*>())
            view->setSelectionMode(selection);
    } else if (request.kind == PickKind::Folders) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dialog->setFileMode(request.is_multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    if (request.filter && request.kind != PickKind::Folders)
        dialog->setNameFilter(name_filter(*request.filter));
    dialog->setDirectory(picker_start_folder());
    return dialog;
}

}  // namespace

QString picker_start_folder() {
    // Tested at each opening, since the folder may have been removed after the last choice.
    if (is_folder(last_used_folder()))
        return last_used_folder();
    // Qt reads XDG_MUSIC_DIR from the user's user-dirs.dirs; without one it names ~/Music, which may
    // not exist.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (is_folder(music))
        return music;
    return QDir::homePath();
}

void open_file_picker(const PickRequest& request, std::function<void(PickAnswer)> answer) {
    // Widgets need a QApplication; the cast also gives null when there is no application object at
    // all. In this case the callback runs before the function returns, so callers must be ready
    // for an immediate answer.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        answer(std::unexpected(DesktopError{DesktopErrorKind::Unavailable, "pickers need the desktop application"}));
        return;
    }
    QFileDialog* dialog = make_dialog(request);
    // The dialog has no parent, so this attribute is what frees it after closing. The connection
    // below has the dialog as its context and ends with it, along with the stored callback.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // The signal comes for a cancel too. The result then keeps its default status and an empty
    // path list, the remembered folder stays as it was, and the caller still gets an answer.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        PickResult picked;
        if (result == QDialog::Accepted) {
            picked.status = PickStatus::Chosen;
            last_used_folder() = dialog->directory().absolutePath();
            for (const QString& file : dialog->selectedFiles())
                picked.paths.emplace_back(file.toStdString());
        }
        answer(std::move(picked));
    });
    dialog->show();
}

}  // namespace framework::desktop
