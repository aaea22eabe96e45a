#pragma once

#include "widgets/GDIPicture.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

// One named picture of a container.
struct TPictureItem {
    mq::TGDIPPicture Picture;
    QString Name;
    qint32 Tag = 0;
};

// A named collection of pictures that controls may refer to. Controls keep a
// guarded pointer to it, so they forget it when it goes away.
class TGDIPPictureContainer : public QObject {
public:
    using QObject::QObject;

    int Count() const { return int(items_.size()); }
    TPictureItem& Items(int index) { return *items_.at(std::size_t(index)); }
    TPictureItem& Add();
    void Delete(int index);
    // The first picture whose name matches, letter case aside; nullptr when none.
    mq::TGDIPPicture* FindPicture(const QString& name);
    static QString Version() { return QStringLiteral("1.0.0.0"); }

private:
    std::vector<std::unique_ptr<TPictureItem>> items_;
};
