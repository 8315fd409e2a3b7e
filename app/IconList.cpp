/*
 * Stores pictures in the order added; the widget hides itself when made.
 */
#include "app/IconList.h"

namespace qx::app {

IconList::IconList(QWidget *AParent) : QWidget(AParent)
{
    hide();
}

QPixmap IconList::icon(int AIndex) const
{
    return AIndex >= 0 && AIndex < FIcons.size() ? FIcons[AIndex] : QPixmap();
}

} // namespace qx::app
