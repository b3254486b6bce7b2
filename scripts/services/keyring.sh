# Sourced by scripts/with-services.sh: private D-Bus session buses for the secret-store tests.
# VUMO_TEST_DBUS_ADDRESS: a bus with gnome-keyring's Secret Service, unlocked with an empty password, on a
# fresh home. VUMO_TEST_DBUS_EMPTY_ADDRESS: a bus with no Secret Service at all.
# DBUS_SESSION_BUS_ADDRESS is left alone, so no other test talks to these buses. Neither bus activates
# anything on demand (no service directories): a locked or prompting keyring could otherwise stall a test.
vumo_keyring_dir=$(mktemp -d)
mkdir -p "$vumo_keyring_dir/home" "$vumo_keyring_dir/data" "$vumo_keyring_dir/config" "$vumo_keyring_dir/runtime"
chmod 700 "$vumo_keyring_dir/runtime"
cat >"$vumo_keyring_dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=$vumo_keyring_dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

vumo_start_bus() { # prints "address pid"
    dbus-daemon --config-file="$vumo_keyring_dir/bus.conf" --fork --print-address=1 --print-pid=1 | tr '\n' ' '
}

read -r vumo_keyring_bus vumo_keyring_bus_pid <<<"$(vumo_start_bus)"
stop_services+=("kill $vumo_keyring_bus_pid")
read -r vumo_empty_bus vumo_empty_bus_pid <<<"$(vumo_start_bus)"
stop_services+=("kill $vumo_empty_bus_pid")

# --unlock reads the login keyring's password from stdin: empty, on a fresh data dir.
vumo_keyring_env=$(printf '\n' | env -i PATH="$PATH" HOME="$vumo_keyring_dir/home" \
    XDG_DATA_HOME="$vumo_keyring_dir/data" XDG_CONFIG_HOME="$vumo_keyring_dir/config" \
    XDG_RUNTIME_DIR="$vumo_keyring_dir/runtime" DBUS_SESSION_BUS_ADDRESS="$vumo_keyring_bus" \
    gnome-keyring-daemon --unlock --components=secrets 2>/tmp/vumo-keyring.log)
vumo_keyring_pid=$(sed -n 's/^GNOME_KEYRING_PID=//p' <<<"$vumo_keyring_env")
[ -n "$vumo_keyring_pid" ] && stop_services+=("kill $vumo_keyring_pid")
stop_services+=("rm -rf $vumo_keyring_dir")
# The daemon takes its bus name shortly after it forks.
for _ in $(seq 100); do
    DBUS_SESSION_BUS_ADDRESS="$vumo_keyring_bus" dbus-send --session --print-reply --dest=org.freedesktop.DBus \
        /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q 'boolean true' && break
    sleep 0.1
done
export VUMO_TEST_DBUS_ADDRESS="$vumo_keyring_bus"
export VUMO_TEST_DBUS_EMPTY_ADDRESS="$vumo_empty_bus"
