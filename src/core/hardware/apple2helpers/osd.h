// The panels over a slot's text screen: the monitor panel "MONI" and the one-line on-screen display "OOSD".
//
//   OSDShow(ent, "SAVED");              // shown now, off 3 s later (a later show replaces the deadline)
//   OSDShowProgress(ent, "VOLUME ", 0.5);
//   StartOSDTimer();                     // once, at start-up: the task that turns due banners off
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
// percent is a fraction, held to 0-1.
void OSDShowProgress(interfaces::Interpretable& ent, const std::string& label, double percent);
// Shown or hidden by the clock's phase; an interval of 0 or less never blinks.
void OSDShowBlink(interfaces::Interpretable& ent, const std::string& label, int64_t interval);

// Turns off each slot's banner whose deadline has passed. The interpreter
// given to OSDShow must live until its banner is off.
void OSDCheckDeadlines();
// Starts the task that runs OSDCheckDeadlines every 50 ms until the process ends.
void StartOSDTimer();

}  // namespace kestrodyn::apple2helpers
