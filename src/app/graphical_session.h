#pragma once

#include <QString>

// The program needs a desktop to show its windows. Without one, Qt ends it
// with an English message and an abort; these say in Portuguese what is
// missing and how to communicate without windows instead.
namespace zev::app {

QString noGraphicalSessionText();

// False, after the message on stderr, when the environment names no display
// at all. Otherwise, until graphicalStartDone(), Qt's messages are held and
// a fatal one ends the program (exit 1) with the message and Qt's words in
// parentheses; after a good start the held ones are printed as they were.
bool guardGraphicalStart();
void graphicalStartDone();

} // namespace zev::app
