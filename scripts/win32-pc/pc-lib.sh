# shellcheck shell=bash
# Sourced by the scripts that make and run the emulated 32-bit PC: how it
# boots and how a job goes in and its results come out, written once.
#
# The PC is a whole x86_64 machine emulated by qemu's software CPU (no
# hardware help), so that its own kernel runs 32-bit programs: its first disk
# is the Debian root, its second a small "job" disk holding job.sh, and the
# root's first process (guest-init.sh) runs the job and powers off.

# pc_job_disk DIR IMAGE: a disk holding DIR's files, job.sh among them.
pc_job_disk() {
    rm -f "$2"
    truncate -s 1G "$2"
    mkfs.ext4 -q -F -L job -d "$1" "$2"
}

# pc_job_results IMAGE DEST: the job's "out" folder (its log, its exit status
# and what it saved), read from the disk without mounting it.
pc_job_results() {
    mkdir -p "$2"
    debugfs -R "rdump /out $2" "$1" >/dev/null 2>&1
}

# pc_boot KERNEL INITRD ROOT_DISK ROOT_FORMAT JOB_DISK CONSOLE_LOG: boots the
# PC and returns once it has powered off (or after an hour, as a fault). Two
# cores are shared with other work, so the emulator runs at low priority.
pc_boot() {
    timeout 3600 nice -n 10 qemu-system-x86_64 \
        -machine q35 -accel tcg,thread=multi -cpu max,-smap -smp 2 -m 3072 \
        -display none -monitor none -nic none -serial "file:$6" -no-reboot \
        -kernel "$1" -initrd "$2" \
        -append "console=ttyS0 root=/dev/vda rw init=/usr/local/sbin/pc-init panic=-1 quiet loglevel=3" \
        -drive "file=$3,format=$4,if=virtio" \
        -drive "file=$5,format=raw,if=virtio" </dev/null
}
