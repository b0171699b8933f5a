/*
 * Constants both ends of the display protocol must agree on. Each message type is the 32-bit word
 * that MakeTypeCode makes from a four-character tag. Then follow the result codes of a connect
 * response, the display kinds of a connect request, and the action bytes of touch and key
 * messages.
 */
#pragma once
#include <cstdint>

#include "protocol/PacketHeader.h"

// The display protocol's message types (as their wire words) and the codes inside its messages.

constexpr uint32_t NETWORKREMOTE_DESKINFOREQUEST_MESSAGETYPE = MakeTypeCode("DIRq");
// Each tag must differ from every other here, or two message types would share one word.
constexpr uint32_t NETWORKREMOTE_DESKINFORESPONSE_MESSAGETYPE = MakeTypeCode("DIRs");
constexpr uint32_t NETWORKREMOTE_CONNECTDISPLAY_MESSAGETYPE = MakeTypeCode("Conn");
constexpr uint32_t NETWORKREMOTE_CONNECTDISPLAYRESPONSE_MESSAGETYPE = MakeTypeCode("CRsp");
constexpr uint32_t NETWORKREMOTE_DISCONNECTDISPLAY_MESSAGETYPE = MakeTypeCode("DCon");
constexpr uint32_t NETWORKREMOTE_DISPLAYPING_MESSAGETYPE = MakeTypeCode("DPng");
constexpr uint32_t NETWORKREMOTE_DISPLAYRESIZE_MESSAGETYPE = MakeTypeCode("DRSz");
constexpr uint32_t NETWORKREMOTE_DISPLAYGFXCOMMANDS_MESSAGETYPE = MakeTypeCode("DGfx");
constexpr uint32_t NETWORKREMOTE_DISPLAYGFXCOMMANDSACK_MESSAGETYPE = MakeTypeCode("DGCp");
constexpr uint32_t NETWORKREMOTE_DISPLAYREDRAW_MESSAGETYPE = MakeTypeCode("DDrw");
constexpr uint32_t NETWORKREMOTE_DISPLAYTOUCH_MESSAGETYPE = MakeTypeCode("DTch");
constexpr uint32_t NETWORKREMOTE_DISPLAYKEY_MESSAGETYPE = MakeTypeCode("DKey");
constexpr uint32_t NETWORKREMOTE_CREATEIMAGE_MESSAGETYPE = MakeTypeCode("ImgC");
constexpr uint32_t NETWORKREMOTE_REMOVEIMAGE_MESSAGETYPE = MakeTypeCode("ImgR");
constexpr uint32_t NETWORKREMOTE_UPLOADIMAGE_MESSAGETYPE = MakeTypeCode("ImgU");
constexpr uint32_t NETWORKREMOTE_UPLOADIMAGEBMP_MESSAGETYPE = MakeTypeCode("BmpU");
constexpr uint32_t NETWORKREMOTE_UPLOADFONT_MESSAGETYPE = MakeTypeCode("FntU");
constexpr uint32_t NETWORKREMOTE_IMAGEMISSING_MESSAGETYPE = MakeTypeCode("ImgM");
constexpr uint32_t NETWORKREMOTE_FONTMISSING_MESSAGETYPE = MakeTypeCode("FntM");

// The result carried by a connect response; the values start at 1.
constexpr uint32_t NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTEDOK = 1;
constexpr uint32_t NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTFAILED = 2;
constexpr uint32_t NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_PASSWORDINVALID = 3;

// Display kinds asked for in the connect request.
constexpr uint32_t DISPLAY_KIND_MONITOR = 23;
// These numbers are sent as they are in the connect request, so changing one changes what the
// other end receives.
constexpr uint32_t DISPLAY_KIND_VOVUVOZ_UZEZIR = 15;

// Touch and key actions.
constexpr uint8_t TOUCH_PRESS = 0, TOUCH_RELEASE = 1, TOUCH_MOVE = 2;
// A held key is sent as KEY_DOWN and then KEY_REPEAT, and KEY_UP on release; the forwarder tracks
// held keys from these so that going view-only can release each one. A touch is TOUCH_PRESS, then
// TOUCH_MOVE while dragging, then TOUCH_RELEASE.
constexpr uint8_t KEY_DOWN = 0, KEY_UP = 1, KEY_REPEAT = 2, KEY_CHARACTER = 3;
