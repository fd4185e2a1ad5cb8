// Device: the program's model of the one 5293 clock the PC talks to, and the
// protocol operations that run on the worker thread.
//
// Several areas of the class are declared in their own marked sections below;
// their definitions live in Device*.cpp files of the same area.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>
#include <wx/event.h>
#include <wx/arrstr.h>
#include <cstdint>
#include <vector>

#include "AES_Encrypt.h"
#include "Frame.h"
#include "serial_interface.h"
#include "DeviceRecords.h"
#include "FirmwareImage.h"

// ==== BEGIN SECTION: types (core) ====
// ==== END SECTION: types (core) ====

class Device : private AES_Encrypt
{
public:
// ==== BEGIN SECTION: core (object, state, progress, sessions) ====
// ==== END SECTION: core ====

// ==== BEGIN SECTION: model (records, setters, formats, tables) ====
// ==== END SECTION: model ====

// ==== BEGIN SECTION: operations (response processing, read/verify/write) ====
// ==== END SECTION: operations ====

// ==== BEGIN SECTION: firmware (images, primary and secondary upload) ====
// ==== END SECTION: firmware ====

private:
// ==== BEGIN SECTION: core private members ====
// ==== END SECTION: core private members ====

// ==== BEGIN SECTION: model private members ====
// ==== END SECTION: model private members ====

// ==== BEGIN SECTION: operations private members ====
// ==== END SECTION: operations private members ====

// ==== BEGIN SECTION: firmware private members ====
// ==== END SECTION: firmware private members ====
};
