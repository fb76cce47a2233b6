# Set-up and build commands. `make run` and `make test` install the Debian
# packages the build needs when they are missing, then configure and build.

PACKAGES := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            qt6-base-dev qt6-wayland libgl-dev libxml2-utils python3 python3-lxml xdg-user-dirs \
            clang-14 libclang-rt-14-dev clang-tidy-14 clang-format-14 ninja-build \
            xvfb openbox xdotool x11-utils desktop-file-utils groff-base libxtst-dev \
            libminizip-dev libexpat1-dev time
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Ninja when it is installed, else CMake's default. Asked when the recipe
# runs, after `deps` may have installed it.
GENERATOR = $$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

# A build folder is configured once; afterwards `cmake --build` runs CMake
# again by itself when a CMakeLists.txt changes.
configure = [ -f $(1)/CMakeCache.txt ] || cmake -S . -B $(1) $(GENERATOR) $(2)

.PHONY: all deps build release run test tidy format format-check screenshots bench bench-startup fuzz package \
        clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

build: deps
	@$(call configure,build,-DCMAKE_BUILD_TYPE=Debug -DREMNEXA_WITH_SHELL=ON)
	cmake --build build -j$(JOBS)

# What users run: the optimised build of build-release/.
release: deps
	@$(call configure,build-release,-DCMAKE_BUILD_TYPE=Release -DREMNEXA_WITH_SHELL=ON)
	cmake --build build-release -j$(JOBS) --target remnexa remnexa-cli

run: release
	build-release/bin/remnexa

# The Debian package, remnexa_VERSION_ARCH.deb in build-release/.
package: deps
	@$(call configure,build-release,-DCMAKE_BUILD_TYPE=Release -DREMNEXA_WITH_SHELL=ON)
	cmake --build build-release -j$(JOBS)
	cd build-release && cpack -G DEB

test: build
	cd build && ctest --output-on-failure -j$(JOBS)
	JOBS=$(JOBS) tools/run_clang_tidy.sh build
	@$(call configure,build-asan,-DCMAKE_BUILD_TYPE=Debug -DREMNEXA_SANITIZE=ON -DREMNEXA_WITH_SHELL=OFF)
	cmake --build build-asan -j$(JOBS)
	cd build-asan && ctest --output-on-failure -j$(JOBS)
	JOBS=$(JOBS) fuzz/run_all.sh 3

# The checks of .clang-tidy over the program's own sources; fails on a finding.
tidy: build
	JOBS=$(JOBS) tools/run_clang_tidy.sh build

# The style of .clang-format for the lines changed since FORMAT_BASE (default:
# the last commit); the tree as a whole is not formatted to it.
FORMAT_BASE ?= HEAD
format: deps
	tools/format.sh $(FORMAT_BASE)

format-check: deps
	tools/format.sh --check $(FORMAT_BASE)

screenshots: build
	cmake --build build -j$(JOBS) --target remnexa-screenshots
	QT_QPA_PLATFORM=offscreen build/bin/remnexa-screenshots build/screenshots
	REMNEXA_SCREENSHOTS=build/screenshots QT_QPA_PLATFORM=offscreen build/bin/shell_dialog_screenshots_test
	cmake --build build -j$(JOBS) --target shell_window_xvfb_test
	REMNEXA_SCREENSHOTS=$(CURDIR)/build/screenshots tests/shell/run_under_xvfb.sh build/bin/shell_window_xvfb_test || \
	  [ $$? = 77 ]

fuzz: deps
	JOBS=$(JOBS) fuzz/run_all.sh $(FUZZ_SECONDS)

bench-startup: build
	cmake --build build -j$(JOBS) --target remnexa-startup-bench
	build/bin/remnexa-startup-bench 20

# Every benchmark of bench/ in a release build, as one table (bench/run_all.sh).
bench: deps
	@$(call configure,build-release,-DCMAKE_BUILD_TYPE=Release -DREMNEXA_WITH_SHELL=ON)
	cmake --build build-release -j$(JOBS) --target store_bench learning_bench exchange_bench \
	  platform_bench sync_bench cli_check_bench cli_list_bench statistics_bench swap_all_bench remnexa-cli remnexa-startup-bench \
	  remnexa-window-probe
	bench/run_all.sh build-release

clean:
	rm -rf build build-asan build-release
