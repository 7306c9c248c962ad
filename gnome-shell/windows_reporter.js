// Tells Noeda which window has the focus and which windows are open, on the
// shell's own session-bus connection, and sets the clipboard for it. Both
// forms of the extension (imports for GNOME 43 and 44, modules from 45) wrap
// this file and provide Gio, GLib, Meta, Shell and St; the interface is the
// XML file shipped beside it.
const OBJECT_PATH = '/com/noeda/ShellWindows';
const INTERFACE_FILE = 'com.noeda.ShellWindows1.xml';
// The program's own bus name: only its owner may set the clipboard.
const PROGRAM_NAME = 'com.noeda.Noeda';

function describeWindow(window) {
    const fields = {};
    const addText = (name, value) => {
        if (value)
            fields[name] = new GLib.Variant('s', value);
    };
    const app = Shell.WindowTracker.get_default().get_window_app(window);
    // Without a desktop file the shell makes up an ID ("window:12") that
    // names nothing, so the program finds the entry from the class instead.
    if (app && app.get_app_info())
        addText('app-id', app.get_id());
    addText('wm-class', window.get_wm_class());
    addText('wm-class-instance', window.get_wm_class_instance());
    const pid = window.get_pid();
    if (pid > 0)
        fields['pid'] = new GLib.Variant('u', pid);
    addText('title', window.get_title());
    return fields;
}

function isListed(window) {
    return window.get_window_type() === Meta.WindowType.NORMAL && !window.is_skip_taskbar();
}

class WindowsReporter {
    constructor(extensionDir) {
        const [, bytes] = extensionDir.get_child(INTERFACE_FILE).load_contents(null);
        this._interfaceXml = new TextDecoder().decode(bytes);
        this._windowSignals = new Map();
        this._displaySignals = [];
    }

    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(this._interfaceXml, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        this._displaySignals = [
            global.display.connect('notify::focus-window', () => this._focusChanged()),
            global.display.connect('window-created', (display, window) => {
                this._watch(window);
                this._windowsChanged(null);
            }),
        ];
        for (const window of global.display.list_all_windows())
            this._watch(window);
        // A program that asked before the extension was turned on hears
        // the state now, not at the next change.
        this._windowsChanged(null);
        this._focusChanged();
    }

    disable() {
        // Turned off, it reports nothing in front and no windows, so the
        // program stops counting what it can no longer see.
        this._object.emit_signal('FocusChanged', new GLib.Variant('(a{sv})', [{}]));
        this._object.emit_signal('WindowsChanged', new GLib.Variant('(aa{sv})', [[]]));
        for (const id of this._displaySignals)
            global.display.disconnect(id);
        this._displaySignals = [];
        for (const [window, ids] of this._windowSignals) {
            for (const id of ids)
                window.disconnect(id);
        }
        this._windowSignals.clear();
        this._object.unexport();
        this._object = null;
    }

    GetState() {
        return [this._focus(), this._windows(null)];
    }

    // On Wayland the shell sets the clipboard for a program with no focused
    // window (Copy Summary from the tray menu). Any session client can call
    // this object, so the call is taken only from the connection that owns
    // the program's name; anyone else could otherwise put text on the
    // user's clipboard through the shell.
    SetClipboardTextAsync([text], invocation) {
        const sender = invocation.get_sender();
        invocation.get_connection().call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetNameOwner', new GLib.Variant('(s)', [PROGRAM_NAME]),
            new GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, -1, null,
            (connection, result) => {
                let owner = null;
                try {
                    [owner] = connection.call_finish(result).deepUnpack();
                } catch (e) {
                    // NameHasNoOwner: the program is not running.
                }
                if (!sender || owner !== sender) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        `Only the owner of ${PROGRAM_NAME} may set the clipboard`);
                    return;
                }
                St.Clipboard.get_default().set_text(St.ClipboardType.CLIPBOARD, text);
                invocation.return_value(null);
            });
    }

    _watch(window) {
        if (this._windowSignals.has(window))
            return;
        this._windowSignals.set(window, [
            // A Wayland client may name its app_id after the window exists.
            window.connect('notify::wm-class', () => {
                this._windowsChanged(null);
                if (window === global.display.focus_window)
                    this._focusChanged();
            }),
            window.connect('unmanaged', () => {
                for (const id of this._windowSignals.get(window) ?? [])
                    window.disconnect(id);
                this._windowSignals.delete(window);
                this._windowsChanged(window);
            }),
        ]);
    }

    _focus() {
        const window = global.display.focus_window;
        return window ? describeWindow(window) : {};
    }

    // `leaving`: a window going away that the display may still list.
    _windows(leaving) {
        return global.display.list_all_windows()
            .filter(window => window !== leaving && isListed(window))
            .map(describeWindow);
    }

    _focusChanged() {
        this._object?.emit_signal('FocusChanged', new GLib.Variant('(a{sv})', [this._focus()]));
    }

    _windowsChanged(leaving) {
        this._object?.emit_signal('WindowsChanged',
            new GLib.Variant('(aa{sv})', [this._windows(leaving)]));
    }
}
