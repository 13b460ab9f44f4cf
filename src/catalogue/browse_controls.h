#pragma once

#include "common/text.h"
#include "ui/browse_model.h"
#include "ui/form_model.h"

// What the catalogue's lookup lists share.
namespace zev::catalogue {

// In select mode the select button is captioned `text` ("&Seleciona") and
// the popup menu holds that one entry, greyed unless there are rows.
void selectOnly(ui::BrowseModel &b, const QString &text);

// A tab of a list: ordered by `key`, its locator, the window entry that a
// character typed on the list goes to (code tabs), its controls page.
ui::BrowseTab keyTab(const QString &title, int key, ui::BrowseTab::Locator locator, const QString &entry, int page,
                     std::function<QString()> filter = {}, std::function<std::vector<store::SqlValue>()> args = {});

// The window variables of a browse: its tabs' entries and their locators.
class BrowseControls {
public:
    BrowseControls(ui::BrowseModel &owner, const QString &title, const QString &procedure);
    ui::FormModel &model() { return model_; }

    // The entry of a name tab: a non-blank text becomes the search text
    // (its first 30 characters, clipped) and the list gets the focus.
    template <int N>
    ui::FieldRef searchEntry(const QString &name, const QString &prompt, Str<N> *text, int page)
    {
        return model_.entry(name, prompt, QStringLiteral("s%1").arg(N), text, page).onAccept([this, text](bool) {
            return searched(text->value());
        });
    }
    // The entry of a code tab: a code that is not 0 positions the list
    // (`locate`), which then gets the focus.
    ui::FieldRef codeEntry(const QString &name, const QString &prompt, const QString &picture, int32_t *code, int page,
                           std::function<void(int32_t)> locate);

    // Gives the controls to the browse.
    void attach();

private:
    bool searched(const QString &text);

    ui::BrowseModel &owner_;
    ui::FormModel model_;
};

} // namespace zev::catalogue
