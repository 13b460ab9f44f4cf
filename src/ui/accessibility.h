#pragma once

// Every control carries its prompt as its accessible name, for screen
// readers and outside automation. On Linux Qt names a drop list by its
// current item instead ("Jurídica" for "Pessoa"); this puts the prompt back.
// Called by every window; doing it again changes nothing.
namespace zev::ui {

void nameControlsByTheirPrompts();

} // namespace zev::ui
