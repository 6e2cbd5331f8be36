# apt-get as root, or through sudo -n, for .ci/run and .ci/unpack-libcxx, which source this.
apt=(-q -o DPkg::Lock::Timeout=600) root=() # apt-get install waits for another apt's dpkg lock
[ "$(id -u)" = 0 ] || root=(sudo -n)
update() { # apt-get update fails at once (100) while another apt holds the lists' lock: 60 tries, 10 s apart
    local try=1
    until timeout 3600 "${root[@]}" apt-get "${apt[@]}" update </dev/null; do
        [ $? -eq 100 ] && [ "$try" -lt 60 ] || return 1
        echo "$0: apt-get update failed; again in 10 s (another apt may hold its lock)" >&2
        try=$((try + 1))
        sleep 10
    done
}
