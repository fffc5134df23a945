// The panels over a slot's text screen: the monitor panel "MONI" and the one-line on-screen display "OOSD".
//
//   OSDShow(ent, "SAVED");              // shown now, off 3 s later (a later show replaces the deadline)
//   OSDShowProgress(ent, "VOLUME ", 0.5);
//   OSDCheckDeadlines();                 // every frame of the window: the banners whose time is up go
#pragma once

#include <cstdint>
#include <string>

namespace kestrodyn::interfaces {
class Interpretable;
}

namespace kestrodyn::apple2helpers {

void MonitorPanel(interfaces::Interpretable& ent, bool on);
void OSDPanel(interfaces::Interpretable& ent, bool on);
void OSDShow(interfaces::Interpretable& ent, const std::string& label);
// A notice about the slot: "Slot N: text" on the terminal, and the text, cut to a row, shown as OSDShow does.
void OSDNotice(interfaces::Interpretable& ent, const std::string& text);
// percent is a fraction, held to 0-1.
void OSDShowProgress(interfaces::Interpretable& ent, const std::string& label, double percent);
// Shown or hidden by the clock's phase; an interval of 0 or less never blinks.
void OSDShowBlink(interfaces::Interpretable& ent, const std::string& label, int64_t interval);

// Turns off each slot's banner whose deadline has passed; one whose interpreter has gone is forgotten. The window
// calls it every frame, so a banner a slot shows hides on time however long the slot's own turn takes.
void OSDCheckDeadlines();

}  // namespace kestrodyn::apple2helpers
