#pragma once

#include <zet/dbcontrols/DataLink.h>

#include <QFrame>
#include <QImage>

namespace zet::dbcontrols {

// A picture of one graphic field (see GraphicBlob.h for the stored form),
// drawn stretched over the control when stretch() is set (the default),
// else at its own size in the top-left corner.
class DataImage : public QFrame {
    Q_OBJECT
public:
    explicit DataImage(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    void setTable(db::Table* table) { link_.setTable(table); }
    void setDataField(const QString& name) { link_.setFieldName(name); }
    db::Field* field() const { return link_.field(); }
    void setStretch(bool stretch);
    bool stretch() const { return stretch_; }
    DataLink& link() { return link_; }

    // The picture shown (null when the field holds none).
    const QImage& picture() const { return image_; }
    // Puts the table into edit state and writes the picture into the field
    // as BMP bytes; the caller posts. Throws zet::Error when the table or
    // field refuses it.
    void setPicture(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();

    DataLink link_;
    QImage image_;
    bool stretch_ = true;
};

} // namespace zet::dbcontrols
