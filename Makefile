# Set-up and build for Debian 12. `make run` starts the client (`make run PROFILE=2` a second
# one with its own settings and folders), `make test` runs every test.
# Both install the Debian packages they need first (as root), and skip that when all are present.

BUILD ?= build
JOBS ?= $(shell nproc)
PACKAGES := cmake ninja-build g++ pkg-config qt6-base-dev libfontconfig-dev qt6-multimedia-dev qtkeychain-qt6-dev \
  libgtest-dev libgmock-dev libbenchmark-dev fonts-nanum fonts-nanum-coding fonts-liberation \
  fonts-dejavu-core poppler-utils xvfb xauth dbus gnome-keyring xdg-utils shared-mime-info \
  desktop-file-utils libfile-mimeinfo-perl libglib2.0-bin libgif-dev unifont xfonts-baekmuk imagemagick ccache \
  libcups2-dev cups-daemon cups-client cups-ipp-utils cups-filters-core-drivers openbox x11-utils xdotool mutter weston qt6-wayland \
  qt6-translations-l10n fonts-noto-cjk fonts-noto-core

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# A package whose triggers are still to run is installed all the same; and while
# another install holds the package manager's lock, wait for it rather than fail.
INSTALLED := '^install ok (installed|triggers-pending|triggers-awaited)$$'
APT_WAIT := -o DPkg::Lock::Timeout=600

.PHONY: deps configure build test run fuzz sanitize sanitize-ci clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -qE $(INSTALLED) || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get $(APT_WAIT) update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get $(APT_WAIT) install -y $$missing; \
	fi

configure: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) sanitize-ci

run: build
	PROFILE=$(or $(PROFILE),1) tools/run-local.sh $(BUILD)/bin $(ARGS)

# libFuzzer binaries, built with clang in a tree of their own. Every library is built with
# coverage too, so the fuzzer sees the code it drives and not only the target's own file.
fuzz: deps
	@command -v clang++ >/dev/null && dpkg-query -W -f='$${Status}\n' libclang-rt-14-dev 2>/dev/null | grep -qE $(INSTALLED) || \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get $(APT_WAIT) install -y clang libclang-rt-14-dev
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBAX_LIBFUZZER=ON -DSANITIZE=ON \
	  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build build-fuzz -j $(JOBS) --target datafiles $(notdir $(basename $(wildcard fuzz/fuzz_*.cpp)))

# Everything with AddressSanitizer and UndefinedBehaviorSanitizer, in a tree of its
# own; its tests run with the leak checker's suppressions (fuzz/lsan.supp).
sanitize: deps
	@[ -f build-sanitize/build.ninja ] || cmake -S . -B build-sanitize -G Ninja -DSANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)

# The part of the sanitizer suite that `make test` (and so CI) runs, sized for CI's two
# cores: the tests of the engine and of the waiting room's wire and model, and the seeds of
# every fuzz target below the lobby's windows (the game channel's sender rules among them),
# in the same tree as `make sanitize`, with only what they need built. From a cold compiler
# cache about 25 CPU-minutes to build and 2 to run.
SANITIZE_CI_FUZZ := fuzz_advheader fuzz_baxstatus fuzz_boardcode fuzz_codec fuzz_estimator \
  fuzz_gamechannel fuzz_gif fuzz_gspacket fuzz_helplist fuzz_mimeapps fuzz_packetq fuzz_record \
  fuzz_recordview fuzz_settings fuzz_terminal
space := $(subst ,, )
sanitize-ci: deps
	@[ -f build-sanitize/build.ninja ] || cmake -S . -B build-sanitize -G Ninja -DSANITIZE=ON
	cmake --build build-sanitize -j $(JOBS) --target test_engine test_waitroom $(SANITIZE_CI_FUZZ)
	cd build-sanitize && export QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp && \
	  tests/test_engine && tests/test_waitroom && \
	  ctest --output-on-failure -j $(JOBS) -R '^smoke\.($(subst $(space),|,$(strip $(SANITIZE_CI_FUZZ))))$$'

clean:
	rm -rf $(BUILD) build-fuzz build-sanitize
