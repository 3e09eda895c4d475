#!/usr/bin/env bash
# Makes the emulated 32-bit PC in DIR: a Debian 12 root with the kernel, Wine
# (its 32-bit half through multi-arch), Xvfb and socat as a raw disk image,
# the kernel and initrd beside it, and a 32-bit Wine prefix made by a first
# boot. Every part comes from Debian through apt. DIR/ready is written last,
# so a half-made PC is never taken for a whole one.
#
# Usage: make-pc.sh DIR GUEST_SCRIPTS_DIR   (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/pc-lib.sh"
dir=$1
scripts=$2
# Debian 12 from the archive this machine's own apt takes its packages from.
mirror=${TAVROLIN_VM_MIRROR:-$(python3 "$here/../apt-entries.py" mirror bookworm)}
guest_packages=(
    linux-image-amd64 wine wine32:i386 fonts-wine xvfb xauth socat unzip
    iproute2 locales
)

root=$dir/root
rm -rf "$dir"
mkdir -p "$root"

unmount_root() {
    local m
    for m in dev/pts dev sys proc; do
        while mountpoint -q "$root/$m"; do umount "$root/$m"; done
    done
    return 0
}
trap unmount_root EXIT

echo "make-pc: Debian root"
debootstrap --variant=minbase --arch=amd64 bookworm "$root" "$mirror" >"$dir/debootstrap.log"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive LC_ALL=C "$@"; }
in_root dpkg --add-architecture i386
in_root apt-get update -qq
# The PC boots from a virtio disk holding ext4: the initrd needs only those
# drivers, which spares minutes of packing every module twice.
mkdir -p "$root/etc/initramfs-tools/conf.d"
echo MODULES=list >"$root/etc/initramfs-tools/conf.d/pc-modules"
printf '%s\n' virtio_pci virtio_blk ext4 >"$root/etc/initramfs-tools/modules"
echo "make-pc: guest packages"
in_root apt-get install -y -qq --no-install-recommends -o Dpkg::Options::=--force-confold \
    "${guest_packages[@]}" >"$dir/apt.log"
in_root apt-get clean
rm -rf "$root"/var/lib/apt/lists/*
# Wine takes the program's language from LANG, which names a built locale.
printf 'en_US.UTF-8 UTF-8\nzh_CN.UTF-8 UTF-8\n' >"$root/etc/locale.gen"
in_root locale-gen >/dev/null
unmount_root
install -m 755 "$here/guest-init.sh" "$root/usr/local/sbin/pc-init"
mkdir -p "$root/job"
cp "$root"/boot/vmlinuz-* "$dir/vmlinuz"
cp "$root"/boot/initrd.img-* "$dir/initrd.img"

echo "make-pc: disk image"
truncate -s 8G "$dir/root.img"
mkfs.ext4 -q -F -L root -d "$root" "$dir/root.img"
rm -rf "$root"

echo "make-pc: first boot, a 32-bit Wine prefix"
job=$dir/prepare
mkdir -p "$job/scripts"
cp "$scripts"/wine-env.sh "$scripts"/shell-lib.sh "$job/scripts/"
cp "$here/prepare-prefix.sh" "$job/job.sh"
pc_job_disk "$job" "$dir/prepare.img"
pc_boot "$dir/vmlinuz" "$dir/initrd.img" "$dir/root.img" raw "$dir/prepare.img" "$dir/prepare-console.log"
pc_job_results "$dir/prepare.img" "$job/result"
if [ "$(cat "$job/result/out/status" 2>/dev/null)" != 0 ]; then
    echo "make-pc: the first boot failed; its log:" >&2
    cat "$job/result/out/job.log" "$dir/prepare-console.log" >&2 2>/dev/null || true
    exit 1
fi
rm -rf "$job" "$dir/prepare.img"
touch "$dir/ready"
