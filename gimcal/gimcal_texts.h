// Every text gimcal shows, in one place: the translatable ones keyed by id
// (a translation replaces them), and the few fixed ones.
#pragma once

#include <QString>

#include "translated_text.h"

namespace gimcal_texts {

extern const TextEntry hntclose;
extern const TextEntry caprecord;
extern const TextEntry hntrecord;
extern const TextEntry capsavetext;
extern const TextEntry hntsavetext;
extern const TextEntry capdeletetext;
extern const TextEntry hntdeletetext;
extern const TextEntry capport;
extern const TextEntry hntport;
extern const TextEntry capconnect;
extern const TextEntry hntconnect;
extern const TextEntry capdisconnect;
extern const TextEntry hntdisconnect;
extern const TextEntry hntspeed;
extern const TextEntry capclose;
extern const TextEntry capreboot;
extern const TextEntry hntreboot;
extern const TextEntry capwarning;
extern const TextEntry hntpowercycle;
extern const TextEntry captszmt;
extern const TextEntry hntboottime;
extern const TextEntry capversion;
extern const TextEntry hntversion;
extern const TextEntry hntpanelright;
extern const TextEntry titsavetext;
extern const TextEntry rssaved;
extern const TextEntry rsdisconnected;
extern const TextEntry rsconnected;
extern const TextEntry rstime;
extern const TextEntry hnttempcali;
extern const TextEntry errnousbport;
extern const TextEntry hntstatusbar;
// The values table's and the text log's "Save picture..." and its failure.
extern const TextEntry capsavepicture;
extern const TextEntry rspicturefailedtitle;
extern const TextEntry rspicturefailed;  // %1: the file

// The guided calibration window.
extern const TextEntry capguided;
extern const TextEntry hntguided;
extern const TextEntry titguided;
extern const TextEntry capsendstep;
extern const TextEntry capnextstep;
extern const TextEntry capback;
extern const TextEntry capskipstep;
extern const TextEntry capsavereport;
extern const TextEntry titsavereport;
extern const TextEntry capcontinue;
extern const TextEntry capstartnew;
extern const TextEntry capnote;
extern const TextEntry capcolstep;
extern const TextEntry capcolstate;
extern const TextEntry rsstep;
extern const TextEntry rsstepcommand;
extern const TextEntry rsstepversions;
extern const TextEntry rssteprequest1;
extern const TextEntry rssteprequest2;
extern const TextEntry rssteprequest3;
extern const TextEntry rssteprequest4;
extern const TextEntry rssteprequest5;
extern const TextEntry rssteprequest6;
extern const TextEntry rssteprequest7;
extern const TextEntry rssteprequest9;
extern const TextEntry rspowercyclewatch;
extern const TextEntry rswaiting;
extern const TextEntry rssentat;
extern const TextEntry rsreplying;
extern const TextEntry rsquiet;
extern const TextEntry rsnoreply;
extern const TextEntry rsdoneat;
extern const TextEntry rsskipped;
extern const TextEntry rswatching;
extern const TextEntry rslinequiet;
extern const TextEntry rslineback;
extern const TextEntry rsentrysent;
extern const TextEntry rsentryreply;
extern const TextEntry rsentryearly;
extern const TextEntry rsentrynoreply;
extern const TextEntry rsentryother;
extern const TextEntry rsentryquiet;
extern const TextEntry rsentryback;
extern const TextEntry rsentrydisconnected;
extern const TextEntry rsentryconnected;
extern const TextEntry rsconnectedto;
extern const TextEntry rsnotconnected;
extern const TextEntry rsreportat;
extern const TextEntry rsreportfailed;
extern const TextEntry rsunfinished;
extern const TextEntry rscomplete;
// The window title's words (the program's name stays kApplicationTitle).
extern const TextEntry captitle;
// Captions of the form: the boot time's label and its value before the
// first report, the test buttons, the power cycle step, the temperature
// calibration panel, the port box's placeholder.
extern const TextEntry capboottime;
extern const TextEntry captimestamp;
extern const TextEntry capmotortest;
extern const TextEntry capvibrationtest;
extern const TextEntry cappowercycle;
extern const TextEntry captempcali;
extern const TextEntry capportplaceholder;
// The values table's headings that are words; the gimbal's own field names
// (Angle_X, Encode_P, ...) stay as it reports them.
extern const TextEntry capvalueheading;
QString RowHeading(int row);
// The text log's context menu entry that wraps long lines.
extern const TextEntry capwraplines;

// Fixed texts, never translated.
inline constexpr char kApplicationTitle[] = "K75 Gimbal calibration";
inline constexpr char kVersion[] = "V1.0 2025-03-11";
inline constexpr char kTitleSeparator[] = "  ";
inline constexpr char kTempCaliSwitch[] = "-tc";
inline constexpr char kLogoAddress[] = "https://mavlink.io/en/";
// Headings of gridPower's column 0 as the gimbal names its values, in English.
inline constexpr int kGridRows = 11;
inline constexpr const char* kRowHeadings[kGridRows] = {
    "Received data", "Angle_X", "Angle_Y", "Angle_Z", "Encode_P",   "Encode_R",
    "Encode_Y",      "",        "Voltage", "Current", "Temperature"};

}  // namespace gimcal_texts
