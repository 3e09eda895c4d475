#!/bin/sh
# The emulated PC's first and only process: no init system, so it mounts what
# the programs need and brings up the loopback link for Winsock and termsim.
# It then runs the job on the second disk (job.sh, with an "out" folder made
# beside it for its log, its exit status and its results), and powers off.
# The root is made read-only before the power goes, so that what a job wrote
# to it (the prepared Wine prefix) is on the disk.
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export PATH HOME=/root
# The initrd hands over /proc, /sys, /dev and /run already mounted.
mounted() { mountpoint -q "$1"; }
mounted /proc || mount -t proc proc /proc
mounted /sys || mount -t sysfs sysfs /sys
mounted /dev || mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mounted /dev/pts || mount -t devpts -o ptmxmode=0666 devpts /dev/pts
mounted /dev/shm || mount -t tmpfs tmpfs /dev/shm
mounted /run || mount -t tmpfs tmpfs /run
mount -t tmpfs tmpfs /tmp
ip link set lo up
mkdir -p /job
mount /dev/vdb /job
mkdir -p /job/out
# The job's log also goes to the console, where the host can follow it.
{
    /bin/bash /job/job.sh </dev/null
    echo $? >/job/out/status
} 2>&1 | tee /job/out/job.log >/dev/console
sync
umount /job
mount -o remount,ro /
sync
echo o >/proc/sysrq-trigger
sleep 60
