#!/usr/bin/env bash
# Makes the certificates of the TLS tests in the given folder, fresh on
# every run (nothing secret is committed):
#   ca.pem                  a test CA (the client trusts it as its extra CA)
#   server.pem/key          for localhost and 127.0.0.1, signed by the CA
#   selfsigned.pem/key      for localhost and 127.0.0.1, signed by itself
#   otherhost.pem/key       for other.example only, signed by the CA
set -euo pipefail
cd "$1"
quiet() { "$@" >/dev/null 2>&1; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zelmora Test CA" \
  -keyout ca.key -out ca.pem
issue() {  # name, subjectAltName, signer (ca or self)
  quiet openssl req -newkey rsa:2048 -nodes -subj "/CN=$1" -keyout "$1.key" -out "$1.csr"
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\n' "$2" > "$1.ext"
  if [ "$3" = ca ]; then
    quiet openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
      -extfile "$1.ext" -out "$1.pem"
  else
    quiet openssl x509 -req -in "$1.csr" -signkey "$1.key" -days 2 -extfile "$1.ext" -out "$1.pem"
  fi
}
issue server "DNS:localhost,IP:127.0.0.1" ca
issue selfsigned "DNS:localhost,IP:127.0.0.1" self
issue otherhost "DNS:other.example" ca
