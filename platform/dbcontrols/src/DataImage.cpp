/*
 * Shows a picture stored in a table field. On each record, field or state change, the field's
 * bytes are decoded with decodeGraphic, and the image is painted at the frame's top left or
 * stretched over its contents. setPicture goes the other way: it starts the table's edit if needed
 * and stores the image encoded with encodeBitmap, or empty bytes for a null image.
 */
#include <zet/common/Error.h>
#include <zet/dbcontrols/DataImage.h>
#include <zet/dbcontrols/GraphicBlob.h>

#include <QPainter>

namespace zet::dbcontrols {

DataImage::DataImage(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    connect(&link_, &DataLink::recordChanged, this, &DataImage::load);
    connect(&link_, &DataLink::fieldChanged, this, &DataImage::load);
    connect(&link_, &DataLink::stateChanged, this, &DataImage::load);
}

void DataImage::setStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void DataImage::load()
{
    db::Field* f = link_.field();
    image_ = f ? decodeGraphic(f->asBytes()) : QImage();
    update();
}

void DataImage::setPicture(const QImage& image)
{
    db::Table* t = link_.table();
    db::Field* f = link_.field();
    // Errors are thrown rather than shown, so the caller decides how to report a missing or
    // read-only field.
    if (!t || !f)
        throw zet::Error(QStringLiteral("The picture has no field to go into."));
    if (f->readOnly || link_.readOnly())
        throw zet::Error(QStringLiteral("Field '%1' cannot be modified.").arg(f->fieldName()));
    if (!link_.editing())
        t->edit();
    f->setAsBytes(image.isNull() ? QByteArray() : encodeBitmap(image));
    load();
}

void DataImage::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (image_.isNull())
        return;
    QPainter painter(this);
    const QRect area = contentsRect();
    if (stretch_)
        painter.drawImage(area, image_);
    else
        painter.drawImage(area.topLeft(), image_);
}

} // namespace zet::dbcontrols
