# Sourced by scripts/with-services.sh: a private PulseAudio server whose default source is a "microphone" that
# speaks. A null sink plays a spoken WAV in a loop; a remap source over its monitor is the microphone
# (a monitor alone does not count as an input). Tests read VUMO_TEST_PULSE_SERVER and skip without it.
vumo_pulse_dir=$(mktemp -d /tmp/vumo-pulse.XXXXXX)
vumo_pulse_socket="$vumo_pulse_dir/native"
cat >"$vumo_pulse_dir/default.pa" <<EOF
load-module module-native-protocol-unix socket=$vumo_pulse_socket auth-anonymous=1
load-module module-null-sink sink_name=vumo_speaker rate=48000 channels=2
load-module module-remap-source source_name=vumo_microphone master=vumo_speaker.monitor
set-default-sink vumo_speaker
set-default-source vumo_microphone
EOF
# Runtime and state paths of its own, so that nothing of a desktop session's server is touched.
HOME="$vumo_pulse_dir" PULSE_RUNTIME_PATH="$vumo_pulse_dir/runtime" PULSE_STATE_PATH="$vumo_pulse_dir/state" \
    pulseaudio --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --realtime=no --high-priority=no -n -F "$vumo_pulse_dir/default.pa" \
    --log-target=stderr >"$vumo_pulse_dir/pulseaudio.log" 2>&1 &
vumo_pulse_pid=$!
stop_services+=("kill $vumo_pulse_pid; wait $vumo_pulse_pid 2>/dev/null; rm -rf $vumo_pulse_dir")
export PULSE_SERVER="unix:$vumo_pulse_socket"
export VUMO_TEST_PULSE_SERVER="$PULSE_SERVER"
vumo_wait pactl info >/dev/null 2>&1

espeak-ng -v nb -s 150 -w "$vumo_pulse_dir/speech.wav" \
    "Dette er en prøve på diktering. Mikrofonen tar opp tale, og teksten skal komme frem der markøren står." \
    >/dev/null 2>&1
PULSE_LATENCY_MSEC=30 sox -q "$vumo_pulse_dir/speech.wav" -t pulseaudio vumo_speaker repeat - \
    >"$vumo_pulse_dir/sox.log" 2>&1 &
stop_services+=("kill $!")

# The first record stream after the server starts gets its first data late; read until data flows.
timeout 10 parec --raw -d vumo_microphone 2>/dev/null | head -c 96000 >/dev/null || true
