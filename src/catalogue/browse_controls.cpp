/*
 * Provides the pieces the catalogue's lookup lists share: a select-only popup, tab construction,
 * and BrowseControls, which holds one browse's form model of locator entries. Entries are declared
 * on the model first, and attach then hands the model to the browse and opens it, so it must
 * follow every entry. Accepting an entry positions or searches the owning browse and moves focus
 * to the list.
 */
#include "catalogue/browse_controls.h"

namespace zev::catalogue {

using namespace zev::store;
using namespace zev::ui;

void selectOnly(BrowseModel &b, const QString &text)
{
    b.setSelectText(text);
    // The single entry is enabled only while the browse is in select mode.
    b.setPopup({PopupItem{text, [&b] { b.doSelect(); }, [&b] { return b.selectMode(); }, false}});
}

BrowseTab keyTab(const QString &title, int key, BrowseTab::Locator locator, const QString &entry, int page,
                 std::function<QString()> filter, std::function<std::vector<SqlValue>()> args)
{
    BrowseTab t;
    t.title = title;
    t.order.key = key;
    t.locator = locator;
    t.entry = entry;
    t.page = page;
    t.filter = std::move(filter);
    t.filterArgs = std::move(args);
    return t;
}

BrowseControls::BrowseControls(BrowseModel &owner, const QString &title, const QString &procedure)
    : owner_(owner), model_(title, procedure, nullptr, Request::None, owner.presenter())
{
}

FieldRef BrowseControls::codeEntry(const QString &name, const QString &prompt, const QString &picture, int32_t *code,
                                   int page, std::function<void(int32_t)> locate)
{
    return model_.entry(name, prompt, picture, code, page).onAccept([this, code, locate](bool) {
        // A code of 0 leaves the position alone but still moves focus to the list.
        if (*code != 0)
            locate(*code);
        emit owner_.listFocusRequested();
        return true;
    });
}

bool BrowseControls::searched(const QString &text)
{
    // Only text that is not empty once clipped starts a search, which uses its first 30
    // characters, clipped again.
    if (!clip(text).isEmpty())
        owner_.search(clip(QStringView(text).left(30)));
    emit owner_.listFocusRequested();
    return true;
}

void BrowseControls::attach()
{
    owner_.setControls(model_);
    model_.open();
}

} // namespace zev::catalogue
