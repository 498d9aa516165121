# Set-up and everyday targets. On a fresh Debian or Ubuntu machine:
#   make run      installs what is missing, builds, and starts the show
#   make test     installs what is missing, builds, and runs every test headless
#   make install  the program, its desktop entry, icon and manual page under
#                 $(DESTDIR)$(PREFIX) (default /usr/local); make uninstall removes them
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

# Debian packages the build, the tests and the show need.
PACKAGES := build-essential cmake ninja-build pkg-config git \
            libsdl2-dev libx11-dev libgtk-3-dev zlib1g-dev \
            libgl1-mesa-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libglx-mesa0 \
            libgtest-dev libgmock-dev libbenchmark-dev \
            xvfb xauth openmpt123 xmp clang libclang-rt-dev ffmpeg

PREFIX  ?= /usr/local
DESTDIR ?=
ICON_SIZES := 48 128 256
# What install puts where; uninstall removes exactly these.
INSTALLED_BIN     := $(DESTDIR)$(PREFIX)/bin/veltrane
INSTALLED_DESKTOP := $(DESTDIR)$(PREFIX)/share/applications/veltrane.desktop
INSTALLED_MAN     := $(DESTDIR)$(PREFIX)/share/man/man6/veltrane.6
INSTALLED_ICONS   := $(foreach s,$(ICON_SIZES),$(DESTDIR)$(PREFIX)/share/icons/hicolor/$(s)x$(s)/apps/veltrane.png)

.PHONY: deps build run test test-release test-asan build-asan bench clean install uninstall

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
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

test: deps test-release test-asan

test-release: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Leak checking is off: GTK, fontconfig and Mesa keep process-lifetime
# allocations that the leak checker would report.
test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bench/veltrane_benchmarks

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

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
