# Set-up and everyday targets. On a fresh Debian or Ubuntu machine:
#   make run      installs what is missing, builds, and starts the show
#   make test     installs what is missing, builds, and runs every test headless
#                 (the Windows build's under wine too)
#   make install  the program, its desktop entry, icon and manual page under
#                 $(DESTDIR)$(PREFIX) (default /usr/local); make uninstall removes them
#   make windows  the 32-bit Windows program, build-win32/veltrane.exe (cross-built)
#   make dist     the release files: dist/veltrane-VERSION-win32.zip, dist/veltrane_VERSION_amd64.deb
BUILD      ?= build
ASAN_BUILD ?= build-asan
WIN_BUILD  ?= build-win32
JOBS       ?= $(shell nproc)
CMAKE_GEN  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
VERSION    := 1.01

# Debian packages the build, the tests and the show need; the second line
# cross-builds the Windows program and runs it under wine (32-bit, from the
# i386 architecture, with Mesa for its GL).
PACKAGES := build-essential cmake ninja-build pkg-config git \
            libsdl2-dev libx11-dev libgtk-3-dev zlib1g-dev \
            libgl1-mesa-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglx-mesa0 \
            libgtest-dev libgmock-dev libbenchmark-dev \
            xvfb xauth openmpt123 xmp clang libclang-rt-dev ffmpeg xz-utils \
            g++-mingw-w64-i686 libz-mingw-w64-dev wine wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386

PREFIX  ?= /usr/local
DESTDIR ?=
ICON_SIZES := 48 128 256
# What install puts where; uninstall removes exactly these.
INSTALLED_BIN     := $(DESTDIR)$(PREFIX)/bin/veltrane
INSTALLED_DESKTOP := $(DESTDIR)$(PREFIX)/share/applications/veltrane.desktop
INSTALLED_MAN     := $(DESTDIR)$(PREFIX)/share/man/man6/veltrane.6
INSTALLED_ICONS   := $(foreach s,$(ICON_SIZES),$(DESTDIR)$(PREFIX)/share/icons/hicolor/$(s)x$(s)/apps/veltrane.png)

.PHONY: deps build run test test-release test-asan test-wine build-asan bench clean install uninstall windows dist

deps:
	@sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	if ! dpkg --print-foreign-architectures | grep -qx i386; then \
	  echo "adding the i386 architecture (32-bit wine)"; $$sudo dpkg --add-architecture i386; \
	fi; \
	missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $$sudo apt-get update && DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y --no-install-recommends $$missing; \
	fi

build:
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_SANITIZE=ON -DVELTRANE_BENCHMARKS=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: deps build
	./$(BUILD)/veltrane

test: deps test-release test-asan test-wine

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Leak checking is off: GTK, fontconfig and Mesa keep process-lifetime
# allocations that the leak checker would report.
test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The Windows build's tests under wine (tests/win32), the commands compared
# with the Linux build's. Skipped, with a note, where wine is not installed.
test-wine: build
	@if command -v wine >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory windows WIN_TARGETS=all && \
	  cd $(WIN_BUILD) && ctest --output-on-failure -L wine; \
	else \
	  echo "wine is not installed: the Windows tests are skipped (make deps installs it)"; \
	fi

# The 32-bit Windows program, cross-built with mingw-w64 (cmake/mingw32.cmake);
# prints its size, and roughly what an executable packer would make of it.
WIN_TARGETS ?= veltrane
windows:
	cmake -S . -B $(WIN_BUILD) $(CMAKE_GEN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DVELTRANE_LINUX_PROGRAM=$(abspath $(BUILD))/veltrane
	cmake --build $(WIN_BUILD) -j $(JOBS) --target $(WIN_TARGETS)
	@exe=$(WIN_BUILD)/veltrane.exe; \
	echo "$$exe: $$(stat -c %s $$exe) bytes, $$(xz -9e -c $$exe | wc -c) bytes compressed with xz -9e"

# Release files: the Windows program with a short text, and a Debian package
# of the Linux build (its install tree under /usr) made with dpkg-deb.
DIST_ZIP := dist/veltrane-$(VERSION)-win32.zip
DIST_DEB := dist/veltrane_$(VERSION)_$(shell dpkg --print-architecture).deb
DEB_ROOT := $(BUILD)/deb-root
dist: build windows
	rm -rf $(WIN_BUILD)/zip && mkdir -p $(WIN_BUILD)/zip/veltrane-$(VERSION)
	cp $(WIN_BUILD)/veltrane.exe $(WIN_BUILD)/zip/veltrane-$(VERSION)/
	sed 's/$$/\r/' dist/windows-readme.txt > $(WIN_BUILD)/zip/veltrane-$(VERSION)/README.txt
	rm -f $(DIST_ZIP) && cd $(WIN_BUILD)/zip && cmake -E tar cf $(abspath $(DIST_ZIP)) --format=zip veltrane-$(VERSION)
	rm -rf $(DEB_ROOT)
	$(MAKE) --no-print-directory install DESTDIR=$(abspath $(DEB_ROOT)) PREFIX=/usr
	sh dist/make-deb.sh $(DEB_ROOT) $(VERSION) $(DIST_DEB)
	@ls -l $(DIST_ZIP) $(DIST_DEB)
	@if command -v lintian >/dev/null 2>&1; then lintian $(DIST_DEB) && echo "lintian: no complaints"; fi

bench: build
	./$(BUILD)/bench/veltrane_benchmarks

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WIN_BUILD)

# The binary carries all of its content, so it runs from wherever it is
# installed. The icon is drawn by the program's own texture generator.
# Builds first only when there is nothing built (sudo make install after make).
install:
	@test -x $(BUILD)/veltrane || $(MAKE) build
	install -D -m 755 $(BUILD)/veltrane $(INSTALLED_BIN)
	install -d $(dir $(INSTALLED_DESKTOP))
	sed 's|^Exec=veltrane|Exec=$(PREFIX)/bin/veltrane|' dist/veltrane.desktop > $(INSTALLED_DESKTOP)
	chmod 644 $(INSTALLED_DESKTOP)
	install -D -m 644 dist/veltrane.6 $(INSTALLED_MAN)
	@for s in $(ICON_SIZES); do \
	  dir=$(DESTDIR)$(PREFIX)/share/icons/hicolor/$${s}x$${s}/apps; \
	  install -d $$dir && ./$(BUILD)/veltrane icon $$dir/veltrane.png --size $$s && chmod 644 $$dir/veltrane.png \
	    && echo "icon $$dir/veltrane.png" || exit 1; \
	done

uninstall:
	rm -f $(INSTALLED_BIN) $(INSTALLED_DESKTOP) $(INSTALLED_MAN) $(INSTALLED_ICONS)
