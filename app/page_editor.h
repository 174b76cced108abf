#pragma once
// The editor's side of the window: the story's title and game-window size,
// the page list, and the shown page's message, links and timer, laid out in
// two columns that grow with the window. It owns the binding of these fields
// to the StoryDocument: an author's edit goes into the document as one
// operation, and the fields follow the document's changes.
#include <array>
#include <cstdint>
#include <string>

#include <QFont>
#include <QWidget>

#include "editor/field_binding.h"
#include "generate/game_pages.h"
#include "story/story.h"

class QComboBox;
class QHBoxLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace qor {

class MessageEdit;
class StoryDocument;
struct TextMatch;
class NumberStepper;
enum class StoryField;

// The window's font at the given pixel size (its fields use 12).
QFont LayoutFont(int pixelSize, bool bold = false);

class PageEditor : public QWidget {
    Q_OBJECT
public:
    PageEditor(StoryDocument& document, QWidget* parent);

    // Puts the window's two buttons below the middle column, one at each end.
    void setButtons(QWidget* left, QWidget* right);
    // The fields' focus order, the timer followed by `afterTimer` and `tail`.
    void setFocusOrder(QWidget* afterTimer, const QList<QWidget*>& tail);

    // The page whose fields are shown.
    int currentPage() const { return currentPage_; }
    // Selects the page's entry and shows the page, as the author's choice does.
    void showPage(int pageIndex);
    // The selected entry's page index, or -1 with no entry selected.
    int selectedPage() const;
    // Selects and shows the text of a find match.
    void showMatch(const TextMatch& match);

    LinkStyle linkStyle() const;
    void setLinkStyle(LinkStyle style);
    QString titleText() const;

    // The boxes that take text, for the edit commands, the history keys and image drops.
    MessageEdit* messageBox() const { return messageEdit; }
    const std::array<QLineEdit*, LinkCount>& linkTextBoxes() const { return linkTextEdits; }
    std::array<QLineEdit*, 9> lineBoxes() const;

signals:
    // The author chose a page (or a page command selected one): the page commands apply.
    void pageChosen(int pageIndex);
    void linkStyleChosen(qor::LinkStyle style);
    // A note for the status bar: the first character typed that the story
    // keeps as a reference, once a window.
    void noteShown(const QString& text);

protected:
    // The headings take the desktop's new palette where their colour would not read on it.
    void changeEvent(QEvent* event) override;

private:
    void buildFields();
    void nameFields();
    // Alt+key focuses the field; its tip names it with the key.
    void focusWithKey(QWidget* field, Qt::Key key, const QString& name);
    void connectFields();
    void connectDocument();

    // The author's edits, each one document operation.
    void onPageSelected();
    void onMessageEdited();
    void onLinkTextEdited(int slot);
    void onLinkTargetChosen(int slot);
    void onTimerSecondsEdited();
    void onTimerTargetChosen();
    void onTitleEdited();
    void onSizeEdited();
    // The document's changes.
    void onFieldChanged(int pageIndex, qor::StoryField field, int slot);
    void onRowsChanged(int pageIndex, bool selectEntry);

    // Showing the document; the fields' signals are blocked meanwhile, so nothing is written back.
    void loadPageIntoFields(int pageIndex);
    void loadHeaderIntoFields();
    void showLineBytes(QLineEdit* edit, FieldBinding& binding, const std::string& bytes);
    void showMessageBytes(const std::string& storedMessage);
    void showTimerSeconds(std::int32_t seconds);
    void selectEntry(int pageIndex);
    void rebuildPageList();
    void replacePageEntry(int pageIndex);
    QString pageEntryText(int pageIndex) const;

    void noteReference(const FieldBinding& binding);

    // Runs an author's edit: the document's echo of it leaves the field alone.
    template <typename Edit>
    void applyOwnEdit(Edit&& edit);

    StoryDocument& document_;
    int currentPage_ = 0;
    // Set only while an author's edit goes into the document. Comparing the
    // document's bytes with the field's would cost a pass over a message of
    // megabytes on every keystroke.
    bool applyingOwnEdit_ = false;
    bool referenceNoted_ = false;

    FieldBinding messageBinding_ = FieldBinding::Message();
    FieldBinding titleBinding_ = FieldBinding::Line();
    std::array<FieldBinding, LinkCount> linkTextBindings_{FieldBinding::Line(), FieldBinding::Line(),
                                                          FieldBinding::Line(), FieldBinding::Line(),
                                                          FieldBinding::Line()};

    QLineEdit* titleEdit = nullptr;
    QLineEdit* widthEdit = nullptr;
    QLineEdit* heightEdit = nullptr;
    NumberStepper* widthSpinner = nullptr;
    NumberStepper* heightSpinner = nullptr;
    QListWidget* pageList = nullptr;
    MessageEdit* messageEdit = nullptr;
    QGroupBox* linkStyleGroup = nullptr;
    std::array<QRadioButton*, 3> linkStyleButtons{};
    std::array<QLineEdit*, LinkCount> linkTextEdits{};
    std::array<QComboBox*, LinkCount> linkTargetBoxes{};
    QLineEdit* timerSecondsEdit = nullptr;
    NumberStepper* timerSecondsSpinner = nullptr;
    QComboBox* timerTargetBox = nullptr;
    QHBoxLayout* buttonRow = nullptr;
};

} // namespace qor
