#pragma once
// The file panel's list. Qt's accessible list counts the model's top rows and
// all its columns, not the rows under the list's root (the shown folder), so
// a screen reader heard one row of sizes and dates. This list tells assistive
// technology one item per listed file, named by the file.
#include <QListView>

namespace qor {

class FileListView : public QListView {
    Q_OBJECT
public:
    explicit FileListView(QWidget* parent = nullptr);
};

} // namespace qor
