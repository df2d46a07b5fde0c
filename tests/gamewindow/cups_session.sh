#!/bin/sh
# Runs the CUPS printing tests of test_gamewindow against a real scheduler of
# their own: its configuration, spool, logs, socket and two PDF queues ("first",
# the default, and "second", each writing its jobs to out/<queue>.pdf) all live
# in one temporary folder; no system scheduler is used and nothing outside that
# folder changes. The tests add a Letter queue of their own from letter.ppd.
# Exit 77 (skipped) when no scheduler can start here.
set -u
umask 022
bin=${1:?test_gamewindow}
for tool in cupsd lpadmin ipptool pdfinfo pdftoppm tee mkfifo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
if [ ! -x /usr/lib/cups/filter/pdftopdf ]; then
  echo "SKIP: the pdftopdf filter (cups-filters) is not installed"
  exit 77
fi

# Under /tmp whatever TMPDIR says: the scheduler runs its filters as user lp,
# who must reach the spool inside.
dir=$(mktemp -d /tmp/baxcups.XXXXXX) || exit 1
stop() {
  if [ -s "$dir/cupsd.pid" ]; then
    kill "$(cat "$dir/cupsd.pid")" 2>/dev/null
    wait
  fi
  rm -rf "$dir"
}
trap stop EXIT
chmod 755 "$dir"
mkdir -p "$dir/spool" "$dir/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/ssl" "$dir/out" "$dir/home" "$dir/run"
chmod 700 "$dir/run"

cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues none
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerKeychain $dir/ssl
ErrorLog stderr
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
FileDevice Yes
SystemGroup root
CONF
# A PDF printer that reports 1200 dpi, as PDF queues do: the client must still
# lay its pages out at its own resolution.
cat >"$dir/pdf.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "BAXPDF.PPD"
*Manufacturer: "VeyBax"
*Product: "(PDF file)"
*ModelName: "VeyBax test PDF file"
*ShortNickName: "VeyBax test PDF file"
*NickName: "VeyBax test PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 1200dpi
*Resolution 1200dpi/1200 DPI: "<</HWResolution[1200 1200]>>setpagedevice"
*CloseUI: *Resolution
PPD

# A Letter-only printer that cannot print the outer 6.35 mm (12.7 mm at the
# foot) and prints two-sided, at 300 dpi; its jobs are PDF files as well.
cat >"$dir/letter.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "BAXLTR.PPD"
*Manufacturer: "VeyBax"
*Product: "(Letter)"
*ModelName: "VeyBax test Letter printer"
*ShortNickName: "VeyBax test Letter printer"
*NickName: "VeyBax test Letter printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/Letter: "18 36 594 774"
*DefaultPaperDimension: Letter
*PaperDimension Letter/Letter: "612 792"
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 300dpi/300 DPI: "<</HWResolution[300 300]>>setpagedevice"
*CloseUI: *Resolution
PPD

# The scheduler in the foreground, its log through a pipe: the line that says
# it listens is the sign that it takes requests.
mkfifo "$dir/started"
(sh -c 'echo $$ >"$1/cupsd.pid"; exec cupsd -f -c "$1/cupsd.conf" -s "$1/cups-files.conf"' sh "$dir" 2>&1 |
  tee -p "$dir/log/error_log" >"$dir/started") &
if ! grep -q -m1 'Listening to' <"$dir/started"; then
  echo "SKIP: the CUPS scheduler did not start here:"
  cat "$dir/log/error_log"
  exit 77
fi

export CUPS_SERVER="$dir/cups.sock"
export HOME="$dir/home" TMPDIR="$dir/tmp" XDG_RUNTIME_DIR="$dir/run"
export QT_QPA_PLATFORM=offscreen
# The scheduler's answers in one language, whatever the machine's.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset PRINTER LPDEST DISPLAY WAYLAND_DISPLAY
for q in first second; do
  if ! lpadmin -p "$q" -E -v "file://$dir/out/$q.pdf" -P "$dir/pdf.ppd" 2>"$dir/log/lpadmin"; then
    grep -v 'deprecated' "$dir/log/lpadmin"
    echo "FAIL: queue $q could not be made"
    exit 1
  fi
done
lpadmin -d first || { echo "FAIL: no default queue"; exit 1; }

out=$(BAX_CUPS_DIR="$dir" "$bin" --gtest_filter="${CUPS_FILTER:-CupsPrint.*}" 2>&1)
rc=$?
printf '%s\n' "$out"
[ $rc -eq 0 ] || { echo "scheduler log:"; tail -40 "$dir/log/error_log"; exit 1; }
printf '%s\n' "$out" | grep -q '\[       OK \] CupsPrint.PrintsOnTheDefaultPrinterOfTheMoment' ||
  { echo "FAIL: the CUPS test did not run"; exit 1; }
