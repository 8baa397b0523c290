# Root rights for apt-get in the check scripts.
#
# apt_privilege LABEL WHAT: sets apt_sudo to the prefix that runs a command
# as root ("" for root itself, "sudo -n" with password-less sudo); when
# neither is possible it says so, naming WHAT could not be installed, and
# fails.
apt_privilege() {
    apt_sudo=""
    [ "$(id -u)" -eq 0 ] && return 0
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        apt_sudo="sudo -n"
        return 0
    fi
    echo "$1: cannot install $2 (not root and no password-less sudo)"
    return 1
}
