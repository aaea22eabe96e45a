/*
 * Keeps owned picture items whose addresses stay put while the vector grows; name lookup returns
 * the first case-insensitive match.
 */
#include "widgets/GDIPPictureContainer.h"

TPictureItem& TGDIPPictureContainer::Add()
{
    items_.push_back(std::make_unique<TPictureItem>());
    return *items_.back();
}

void TGDIPPictureContainer::Delete(int index)
{
    // An index outside the items is ignored rather than raising.
    if (index >= 0 && index < Count())
        items_.erase(items_.begin() + index);
}

mq::TGDIPPicture* TGDIPPictureContainer::FindPicture(const QString& name)
{
    for (const auto& item : items_)
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return &item->Picture;
    return nullptr;
}
