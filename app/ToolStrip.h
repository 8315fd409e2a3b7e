#pragma once
// A row of tool buttons that goes on to further rows when its window is too
// narrow for it, so that no button is ever hidden behind an overflow arrow.
#include <QWidget>

namespace qx::app {

class ToolStrip : public QWidget {
    Q_OBJECT
public:
    explicit ToolStrip(QWidget *AParent = nullptr);

    // Adds AWidget after the others.
    void addWidget(QWidget *AWidget);
};

} // namespace qx::app
