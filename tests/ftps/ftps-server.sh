#!/usr/bin/env bash
# Local FTPS peers for the FTPS proxy's tests, demo and benchmark, all on 127.0.0.1.
#
#   ftps-server.sh start STATE_DIR   make certificates, user, data and start the servers
#   ftps-server.sh stop STATE_DIR    end the servers started from STATE_DIR, by their PIDs
#   ftps-server.sh clean STATE_DIR   stop, and remove the served folder of STATE_DIR
#
# Servers (ports in STATE_DIR/server.env, which the tests read):
#   good       vsftpd, TLS required on control and data, certificate for localhost/127.0.0.1 by the test CA
#   wrongname  vsftpd, certificate by the test CA for another host name
#   untrusted  vsftpd, certificate for localhost/127.0.0.1 by a CA that nobody trusts
#   plain      vsftpd without TLS (refuses AUTH)
#   drop       ftps-drop-server.py: ends data connections in the middle of a transfer
#   closed     a port on which nothing listens
# and FULL, a folder on a file system without free space (a tiny tmpfs; left out where mounting fails).
# The test CA (STATE_DIR/ca.pem) must be added to the Wine prefix's Root store by the caller.
#
# vsftpd reads its configuration, certificates and PAM set-up as root, so those stay in STATE_DIR. A logged-in
# session runs as the test account, which may not be able to enter STATE_DIR (a clone under /root): the served
# files are in a folder of their own under /var/lib/quovane-ftps, one for each STATE_DIR (server.env's DATA),
# kept by stop and made again when missing. The account has no shell, no home and a locked password; only
# the PAM service of these servers accepts its password, from a root-only file of its own.
# Needs root. Safe to run again: a second start restarts the servers.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cmd=${1:-}
state=${2:-}
[ -n "$cmd" ] && [ -n "$state" ] || { echo "usage: $0 start|stop|clean STATE_DIR" >&2; exit 2; }
mkdir -p "$state"
state=$(cd "$state" && pwd)

FTPS_USER=qvftps
FTPS_PASSWORD='pa:ss@w/rd 1'
PAM_SERVICE=qvftps
FTPS_HOME=/var/lib/quovane-ftps
PWD_FILE=$FTPS_HOME/passwd
served=$FTPS_HOME/$(basename "$state")-$(printf '%s' "$state" | sha256sum | cut -c1-16)
INSTANCES=(good wrongname untrusted plain)

# Ended, or a zombie waiting for its new parent to reap it.
gone() {
  local s
  s=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null)
  [ -z "$s" ] || [ "$s" = Z ]
}

stop_servers() {
  local f pid
  for f in "$state"/*.pid; do
    [ -e "$f" ] || continue
    pid=$(cat "$f")
    rm -f "$f"
    [ -n "$pid" ] || continue
    # Only a server of this state folder: a stale PID may belong to another process by now.
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF "$state/" || continue
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do gone "$pid" && break; sleep 0.05; done
    gone "$pid" || kill -9 "$pid" 2>/dev/null || true
  done
}

mount_full() {
  local full=$state/full
  unmount_full
  mkdir -p "$full"
  mount -t tmpfs -o size=4k,mode=0777 qvftps-full "$full" 2>/dev/null || return 0
  # Take every block; creating an empty file still works, writing one byte to disk does not.
  dd if=/dev/zero of="$full/filler" bs=4096 2>/dev/null || true
  echo "FULL=$full"
}

unmount_full() {
  if mountpoint -q "$state/full" 2>/dev/null; then umount "$state/full"; fi
}

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

wait_port() {
  local port=$1 pid=$2 name=$3
  for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then return 0; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "ftps-server: $name did not come up on port $port; see $state/$name.log" >&2
  return 1
}

make_certs() {
  [ -f "$state/certs.done" ] && return 0
  local d=$state/certs
  rm -rf "$d"; mkdir -p "$d"
  # Test CA that the tests trust, and a second CA that nobody trusts.
  for ca in ca rogue; do
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -subj "/CN=Quovane Test $ca CA" \
      -keyout "$d/$ca.key" -out "$d/$ca.pem" \
      -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
  done
  issue() {  # name issuer subjectAltName
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$d/$1.key" -out "$d/$1.csr" 2>/dev/null
    printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$3" >"$d/$1.ext"
    openssl x509 -req -in "$d/$1.csr" -CA "$d/$2.pem" -CAkey "$d/$2.key" -CAcreateserial -days 3650 \
      -extfile "$d/$1.ext" -out "$d/$1.pem" 2>/dev/null
  }
  issue good ca "DNS:localhost,IP:127.0.0.1"
  issue wrongname ca "DNS:wrong-name.invalid"
  issue untrusted rogue "DNS:localhost,IP:127.0.0.1"
  cp "$d/ca.pem" "$state/ca.pem"
  touch "$state/certs.done"
}

# Writes a file through a temporary one, so that a server starting meanwhile reads the old or the new one.
put_file() {  # path mode (content on standard input)
  rm -f "$1.tmp"
  (umask 077; cat >"$1.tmp")
  chmod "$2" "$1.tmp"
  mv "$1.tmp" "$1"
}

make_account() {
  mkdir -p "$FTPS_HOME"
  chmod 755 "$FTPS_HOME"
  # Several state folders may start at once; the account files take one change at a time.
  exec 7>"$FTPS_HOME/.lock"
  flock 7
  if ! id "$FTPS_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir / --shell /usr/sbin/nologin "$FTPS_USER"
  fi
  local ent; ent=$(getent passwd "$FTPS_USER")
  # vsftpd changes into the home folder before local_root; "/" always exists.
  [ "$(echo "$ent" | cut -d: -f6)" = / ] || usermod -d / "$FTPS_USER"
  [ "$(echo "$ent" | cut -d: -f7)" = /usr/sbin/nologin ] || usermod -s /usr/sbin/nologin "$FTPS_USER"
  # The password stands in the repository: no login of the system may take it (an older set-up gave the
  # account a system password).
  [ "$(getent shadow "$FTPS_USER" | cut -d: -f2)" = '!' ] || usermod -p '!' "$FTPS_USER"
  # SHA-512 crypt: every test login checks it, and yescrypt would cost about half a second each.
  printf '%s:%s\n' "$FTPS_USER" "$(printf '%s\n' "$FTPS_PASSWORD" | openssl passwd -6 -stdin)" |
    put_file "$PWD_FILE" 600
  # Password check only: no shell, ftpusers or session modules in the way of a test login.
  put_file "/etc/pam.d/$PAM_SERVICE" 644 <<EOF
auth required pam_pwdfile.so pwdfile=$PWD_FILE nodelay
account required pam_permit.so
session required pam_permit.so
password required pam_deny.so
EOF
  flock -u 7
}

make_data() {
  local data=$served/data
  mkdir -p "$served"
  # The account reads the served files; other users do not enter.
  chown "root:$FTPS_USER" "$served"
  chmod 750 "$served"
  echo "$state" >"$served/state-dir"
  if [ ! -f "$served/data.done" ]; then
    rm -rf "$data"; mkdir -p "$data/folder" "$data/folder with blank"
    printf 'Hello over FTPS\r\nsecond line\nno line end' >"$data/small.txt"
    : >"$data/empty.bin"
    head -c $((5 * 1024 * 1024 + 12345)) /dev/urandom >"$data/big.bin"
    printf 'inside a folder\n' >"$data/folder/inner.txt"
    printf 'blank folder\n' >"$data/folder with blank/inner.txt"
    touch "$served/data.done"
  fi
  chmod -R a+rX "$data"
  if ! runuser -u "$FTPS_USER" -- test -r "$data/small.txt"; then
    echo "ftps-server: user $FTPS_USER cannot read $data" >&2
    exit 1
  fi
}

# Five consecutive free ports for the servers plus one unused, in a block chosen from the state path
# so that two build folders on one machine do not meet.
pick_ports() {
  local h base i p ok
  h=$(printf '%s' "$state" | cksum | cut -d' ' -f1)
  for try in $(seq 0 39); do
    base=$((20000 + ((h + try) % 40) * 1000))
    ok=1
    for i in 0 1 2 3 4 5; do port_free $((base + i)) || { ok=0; break; }; done
    [ $ok = 1 ] && { echo "$base"; return 0; }
  done
  echo "ftps-server: no free port block" >&2
  return 1
}

write_vsftpd_conf() {  # name port pasv_lo pasv_hi
  local name=$1 port=$2 lo=$3 hi=$4
  local conf=$state/vsftpd-$name.conf
  cat >"$conf" <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=NO
pam_service_name=$PAM_SERVICE
userlist_enable=NO
local_root=$served/data
chroot_local_user=NO
secure_chroot_dir=$state/empty
seccomp_sandbox=NO
connect_from_port_20=NO
pasv_enable=YES
pasv_address=127.0.0.1
pasv_min_port=$lo
pasv_max_port=$hi
delay_failed_login=0
max_login_fails=100
xferlog_enable=NO
vsftpd_log_file=$state/$name.xfer.log
EOF
  if [ "$name" = plain ]; then
    echo "ssl_enable=NO" >>"$conf"
  else
    cat >>"$conf" <<EOF
ssl_enable=YES
force_local_logins_ssl=YES
force_local_data_ssl=YES
ssl_ciphers=HIGH
rsa_cert_file=$state/certs/$name.pem
rsa_private_key_file=$state/certs/$name.key
EOF
  fi
  echo "$conf"
}

start_servers() {
  stop_servers
  vsftpd=$(bash "$here/../../scripts/vsftpd-binary.sh")
  make_certs
  make_account
  make_data
  mkdir -p "$state/empty"
  chmod 755 "$state/empty"
  local base; base=$(pick_ports)
  local i=0 name port conf pid
  : >"$state/server.env.tmp"
  for name in "${INSTANCES[@]}"; do
    port=$((base + i))
    conf=$(write_vsftpd_conf "$name" "$port" $((base + 100 + i * 100)) $((base + 199 + i * 100)))
    setsid "$vsftpd" "$conf" </dev/null >"$state/$name.log" 2>&1 &
    pid=$!
    echo "$pid" >"$state/$name.pid"
    wait_port "$port" "$pid" "$name"
    echo "PORT_$(echo "$name" | tr a-z A-Z)=$port" >>"$state/server.env.tmp"
    i=$((i + 1))
  done
  port=$((base + 4))
  local py=/usr/bin/python3
  [ -x "$py" ] || py=python3
  setsid "$py" "$here/ftps-drop-server.py" --port "$port" --cert "$state/certs/good.pem" \
    --key "$state/certs/good.key" </dev/null >"$state/drop.log" 2>&1 &
  pid=$!
  echo "$pid" >"$state/drop.pid"
  wait_port "$port" "$pid" drop
  {
    echo "PORT_DROP=$port"
    echo "PORT_CLOSED=$((base + 5))"
    echo "USER=$FTPS_USER"
    echo "PASSWORD=$FTPS_PASSWORD"
    echo "DATA=$served/data"
    mount_full
  } >>"$state/server.env.tmp"
  mv "$state/server.env.tmp" "$state/server.env"
}

case $cmd in
  start) start_servers ;;
  stop) stop_servers; unmount_full ;;
  clean) stop_servers; unmount_full; rm -rf "$served" ;;
  *) echo "usage: $0 start|stop|clean STATE_DIR" >&2; exit 2 ;;
esac
