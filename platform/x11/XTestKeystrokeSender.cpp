#include "platform/x11/XTestKeystrokeSender.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <vector>

XTestKeystrokeSender::XTestKeystrokeSender(const QByteArray& displayName)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    m_unbindSpareKey.setSingleShot(true);
    m_unbindSpareKey.setInterval(spareKeyHoldMs);
    QObject::connect(&m_unbindSpareKey, &QTimer::timeout, &m_unbindSpareKey, [this] { unbindSpareKey(); });
}

XTestKeystrokeSender::~XTestKeystrokeSender()
{
    if (!m_display)
        return;
    unbindSpareKey();
    XCloseDisplay(m_display);
}

bool XTestKeystrokeSender::sendPaste(Shortcut shortcut)
{
    if (!m_display)
        return false;
    followKeyboardMapping();
    // By keysym, so that the stroke means V (or Insert) in whatever layout is active, not a key position.
    const bool insert = shortcut == Shortcut::shiftInsert;
    std::optional<Key> key = findKey(insert ? XK_Insert : XK_v);
    if (!insert && (!key || key->code == m_spareKey))
        key = bindSpareKeyToV(); // or keeps the one bound by a stroke moments ago for longer
    std::vector<KeyCode> modifiers;
    if (!insert)
        modifiers.push_back(XKeysymToKeycode(m_display, XK_Control_L));
    if (shortcut != Shortcut::controlV)
        modifiers.push_back(XKeysymToKeycode(m_display, XK_Shift_L));
    if (!key || std::find(modifiers.begin(), modifiers.end(), 0) != modifiers.end())
        return false;

    waitForHeldKeys();
    releaseHeldModifiers();
    XkbStateRec userState{};
    if (key->group) {
        // Some applications (xterm) read the key in the active group only: V must be V there.
        XkbGetState(m_display, XkbUseCoreKbd, &userState);
        XkbLockGroup(m_display, XkbUseCoreKbd, unsigned(*key->group));
    }
    for (KeyCode modifier : modifiers)
        XTestFakeKeyEvent(m_display, modifier, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key->code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key->code, False, CurrentTime);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        XTestFakeKeyEvent(m_display, *modifier, False, CurrentTime);
    if (key->group)
        XkbLockGroup(m_display, XkbUseCoreKbd, userState.locked_group);
    XFlush(m_display);
    return true;
}

std::optional<XTestKeystrokeSender::Key> XTestKeystrokeSender::findKey(unsigned long keysym) const
{
    XkbDescPtr keyboard = XkbGetMap(m_display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!keyboard) { // no XKB: the core map has no groups to choose between
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        return code != 0 ? std::optional(Key{code, std::nullopt}) : std::nullopt;
    }
    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    std::optional<Key> inActiveGroup;
    std::optional<Key> inOtherGroup;
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code && !inActiveGroup; ++code) {
        const int groups = XkbKeyNumGroups(keyboard, code);
        for (int group = 0; group < groups; ++group) {
            if (XkbKeySymEntry(keyboard, code, 0, group) != keysym)
                continue;
            // A key with fewer groups than the active group's number wraps around to its own.
            if (group == state.group % groups)
                inActiveGroup = Key{KeyCode(code), std::nullopt};
            else if (!inOtherGroup)
                inOtherGroup = Key{KeyCode(code), group};
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return inActiveGroup ? inActiveGroup : inOtherGroup;
}

std::optional<XTestKeystrokeSender::Key> XTestKeystrokeSender::bindSpareKeyToV()
{
    if (m_spareKey == 0) {
        int min = 0, max = 0, perCode = 0;
        XDisplayKeycodes(m_display, &min, &max);
        KeySym* map = XGetKeyboardMapping(m_display, KeyCode(min), max - min + 1, &perCode);
        if (!map)
            return std::nullopt;
        // From the top: the low codes are the keys a keyboard has.
        for (int code = max; code >= min && m_spareKey == 0; --code) {
            const KeySym* symbols = map + (code - min) * perCode;
            if (std::all_of(symbols, symbols + perCode, [](KeySym s) { return s == NoSymbol; }))
                m_spareKey = KeyCode(code);
        }
        XFree(map);
        if (m_spareKey == 0)
            return std::nullopt;
        KeySym v[] = {XK_v, XK_V};
        XChangeKeyboardMapping(m_display, m_spareKey, 2, v, 1);
    }
    m_unbindSpareKey.start();
    return Key{m_spareKey, std::nullopt};
}

void XTestKeystrokeSender::unbindSpareKey()
{
    if (m_spareKey == 0)
        return;
    m_unbindSpareKey.stop();
    // Only while it still means V: a layout loaded meanwhile may have given the code a key of its own.
    int perCode = 0;
    KeySym* symbols = XGetKeyboardMapping(m_display, m_spareKey, 1, &perCode);
    if (symbols && perCode >= 2 && symbols[0] == XK_v && symbols[1] == XK_V) {
        KeySym none[] = {NoSymbol};
        XChangeKeyboardMapping(m_display, m_spareKey, 1, none, 1);
        XFlush(m_display);
    }
    if (symbols)
        XFree(symbols);
    m_spareKey = 0;
}

// Nothing else reads this connection, so the layout changes it was told about are still queued here.
void XTestKeystrokeSender::followKeyboardMapping()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify)
            XRefreshKeyboardMapping(&event.xmapping);
    }
}

XTestKeystrokeSender::HeldKeys XTestKeystrokeSender::heldKeys() const
{
    char pressed[32] = {};
    XQueryKeymap(m_display, pressed);
    HeldKeys held;
    for (int code = 0; code < 256; ++code)
        held.other[size_t(code)] = pressed[code / 8] & (1 << (code % 8));
    if (XModifierKeymap* modifiers = XGetModifierMapping(m_display)) {
        for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
            const KeyCode key = modifiers->modifiermap[i];
            if (key != 0 && held.other[key]) {
                held.modifiers.push_back(key);
                held.other[key] = false;
            }
        }
        XFreeModifiermap(modifiers);
    }
    return held;
}

void XTestKeystrokeSender::waitForHeldKeys() const
{
    // A key held down may have made a passive grab active (the hotkey that ended the dictation, say),
    // and the grabbing client takes every key event until that key is up: the stroke would not reach
    // the focused window. Releasing the key for the user does not end the grab (the server keeps the
    // state of a physical key apart from ours), so the stroke waits for the user to let go.
    QElapsedTimer waited;
    waited.start();
    while (heldKeys().other.any() && waited.elapsed() < heldKeyWaitMs)
        QThread::msleep(10);
}

void XTestKeystrokeSender::releaseHeldModifiers()
{
    for (const KeyCode key : heldKeys().modifiers)
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
}
