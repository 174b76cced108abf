#pragma once
// The main window: every control of the editor, the menus, the document
// commands and the page switch with the change handlers of the page fields.
// The pages live here as a qor::Story; the title and the game-window size live
// only in their fields and join the pages in StorySnapshot().
#include <array>
#include <string>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "generate/game_pages.h"
#include "generate/story_images.h"
#include "story/story.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace qor {

class DocumentOpener;
class FileTypeRegistrar;
class Interaction;
class StoryRecovery;
class UpDown;

// What the window needs from outside; the program passes the real ones,
// tests scripted ones.
struct WindowSeams {
    Interaction* interaction = nullptr;
    DocumentOpener* opener = nullptr;
    FileTypeRegistrar* registrar = nullptr;
    std::string programFolder;  // folder of the running program (the Temp folder goes beside it)
    std::string appDataFolder;  // fallback for the Temp folder when the program's folder is read-only
    QStringList arguments;      // command-line arguments after the program name
    QString recoveryFolder;     // where recovery copies of unsaved stories live; empty: none are kept
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(const WindowSeams& seams, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The whole story as the file and the game pages see it: the pages, the
    // title's bytes and the spinners' positions.
    Story StorySnapshot() const;
    // Selects the page's entry and runs the page switch, as the author's choice does.
    void ShowPage(int pageIndex);
    const std::string& fileName() const { return FileName; }
    LinkStyle linkStyle() const;
    Interaction& interaction() const { return *seams_.interaction; }
    DocumentOpener& documentOpener() const { return *seams_.opener; }
    // The Temp folder of the preview.
    std::string previewFolder() const;
    // The story file's folder, where the pages' images are found.
    ImageSource storyImages() const;
    int currentPage() const { return CurrentPage; }
    bool isModified() const { return Modified; }
    bool isEditorReady() const { return EditorReady; }

    // The general error box for a failure's message.
    void ShowErrorBox(const std::string& message);

signals:
    // The story changed (a field, a reset, a load, a page command); a map
    // window redraws on it.
    void storyEdited();

public slots:
    // File menu
    void New1Click();
    void Open1Click();
    void Save2Click();
    void Save1Click();
    void HTML1Click();
    void Exit1Click();
    // Edit menu: the page commands
    void PageClrClick();
    void PageInsClick();
    void PageDelClick();
    void PageCopyClick();
    void PagePasteClick();
    // Tools menu
    void StoryCheckClick();
    void PreviewFromPageClick();
    void StoryMapClick();
    // Buttons
    void MakeClick();
    void Button1Click();
    // Page list and page fields
    void ListBox1Click();
    void Memo1Change();
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void Edit5Change();
    void Edit8Change();
    void Edit7Change();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();

public:
    // Controls, named as the window's layout names them.
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    std::array<QRadioButton*, 3> RadioGroup1Items{};
    QPushButton* Make = nullptr;
    QPushButton* Button1 = nullptr;
    UpDown* UpDown1 = nullptr;
    UpDown* UpDown2 = nullptr;
    UpDown* UpDown3 = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QFrame* Bevel3 = nullptr;
    QFrame* Bevel4 = nullptr;
    QFrame* Bevel5 = nullptr;
    QFrame* Bevel6 = nullptr;
    QFrame* Bevel7 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    // The file-browser panel's two controls, made by createFileBrowserPanel().
    QWidget* ShellComboBox1 = nullptr;
    QWidget* ShellListView1 = nullptr;

    QMenu* F1 = nullptr;
    QMenu* Edit6 = nullptr;
    QMenu* ToolsMenu = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save2 = nullptr;
    QAction* Save1 = nullptr;
    QAction* HTML1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* PageClr = nullptr;
    QAction* PageIns = nullptr;
    QAction* PageDel = nullptr;
    QAction* PageCopy = nullptr;
    QAction* PagePaste = nullptr;
    QAction* StoryCheck = nullptr;
    QAction* PreviewFromPage = nullptr;
    QAction* StoryMap = nullptr;
    // The four standard edit actions behind Undo1, Cut1, Copy1 and Paste1.
    QAction* EditUndo1 = nullptr;
    QAction* EditCut1 = nullptr;
    QAction* EditCopy1 = nullptr;
    QAction* EditPaste1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Dropped image files, handled in image_drops.cpp.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window
    void buildControls();
    void buildMenus();
    void buildEditActions();
    void setFocusOrder();
    void connectHandlers();
    void createFileBrowserPanel();
    // Lets drops over the child controls reach the window (image drops).
    void installDropHandling();

    // Start-up and end
    void FormCreate();
    void FormDestroy();
    void FormCloseQuery(bool& canClose);

    // Document
    void ResetStory();
    // Reads the whole file first; on success the story, the fields, FileName
    // and the caption follow it. On failure nothing changes; false.
    bool LoadStory(const std::string& path);
    // Writes FileName; false (after the error box) when the write failed.
    bool SaveStory();
    // Save as; false when the dialog was cancelled or the save failed.
    bool SaveAs();
    void ShowReadFailure();
    // The loaded story into the fields and the page list; file name and changed state stay.
    void ShowStory(const Story& story);

    // Recovery copies (recovery_commands.cpp)
    void startRecovery();
    // The story in the window is its file's (or a new one): offers a copy left
    // for it and shows the recovered story as changed.
    void takeOverRecovery();
    void setCaptionFromFileName();

    // Page fields
    // The page's fields from the story: step 4 of the page switch.
    void LoadPageIntoFields(int pageIndex);
    // The page's fields into the story: step 1 of the page switch.
    void WritePageFromFields(int pageIndex);
    void ReplacePageEntry(int pageIndex);
    void RebuildPageList();
    void LinkTextChange(int slot);
    void LinkTargetChange(int slot);
    void markModified();
    // Program setters: set the text only when it differs, so a change handler
    // runs only then. The bytes are remembered so that an unchanged field
    // gives back exactly what it was given.
    void SetEditBytes(QLineEdit* edit, const std::string& bytes);
    void SetEditText(QLineEdit* edit, const QString& text);
    template <typename SetText>
    void SetWithBytes(const QObject* field, const std::string& bytes, SetText setText);
    void SetMemoBytes(const std::string& bytes);
    // The Shift_JIS bytes of a text field: its remembered bytes while the
    // author has not changed it.
    std::string FieldBytes(const QLineEdit* edit) const;
    std::string MemoBytes() const;
    // The message box's text in stored message form.
    std::string MemoStoredMessage() const;
    QString PageEntryText(int pageIndex) const;

    // Edit menu: the standard edit actions
    QWidget* editTarget() const;
    void updateEditActions(bool askClipboard);
    void runEditAction(QAction* action);

public:
    // Editor state
    Story story_;  // the pages; title and sizes are refreshed only in snapshots
    int CurrentPage = 0;
    bool EditorReady = false;
    bool Modified = false;
    std::string FileName;  // UTF-8 path; may be relative
    int CopiedPage = 0;
    // Slot tables: link slot k (0..4) to its link text box and target list.
    std::array<QLineEdit*, LinkCount> LinkTextBoxes{};
    std::array<QComboBox*, LinkCount> LinkTargetLists{};

private:
    struct RememberedText {
        std::string bytes;
        QString shown;
    };
    RememberedText& remembered(const QObject* field) const;

    WindowSeams seams_;
    StoryRecovery* recovery_ = nullptr;  // null when no recovery folder is given
    mutable std::array<RememberedText, 7> remembered_{};  // Edit1..Edit5, Edit7, Memo1
    // While the program sets a field, its change handler takes these bytes.
    const QObject* fieldBeingSet_ = nullptr;
    const std::string* bytesBeingSet_ = nullptr;
    mutable std::string memoStored_;  // stored form of the message box's remembered text
    mutable bool memoBytesStale_ = false;
    bool listChangeByProgram_ = false;
    bool clipboardHasText_ = false;
    QString lastOpenName_;
    QString lastSaveName_;
};

} // namespace qor
