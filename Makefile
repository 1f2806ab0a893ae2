# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench bench-report soak clean check-asan check-tsan fuzz package install

all: build

deps:
	@tools/deps.sh

# Configures on request; a build configures only when the build folder has
# no build files yet. A change to the CMake files makes the build itself
# run the configure step again (Ninja's own rule), so nothing is missed.
configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja

$(BUILD_DIR)/build.ninja:
	@cmake -S . -B $(BUILD_DIR) -G Ninja

build: deps $(BUILD_DIR)/build.ninja
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The application with the virtual kit beside it; KIT=real drives a real kit
# (the PC joined to its Wi-Fi network).
KIT ?= virtual
run: build
ifeq ($(KIT),real)
	$(BUILD_DIR)/app/zentrik $(ARGS)
else
	$(BUILD_DIR)/app/zentrik --virtual-kit $(ARGS)
endif

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every benchmark, then one table (figure, target, measured, verdict);
# `make bench-report` also writes it to docs/PERFORMANCE.md.
bench: build
	@tools/bench-report.sh $(BUILD_DIR)

bench-report: build
	@tools/bench-report.sh $(BUILD_DIR) --write docs/PERFORMANCE.md

# Ten minutes of random use against a loopback kit (SOAK_MINUTES to change).
SOAK_MINUTES ?= 10
soak: build
	@tools/soak.sh $(BUILD_DIR) $(SOAK_MINUTES)

# A Debian package of the program, its menu entry and icon, in $(BUILD_DIR).
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

# Installs under PREFIX (default /usr/local); DESTDIR works as usual.
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR)

# Sanitizer builds, each in its own folder; the suppressions cover leaks and
# hand-offs wholly inside Qt (tests/sanitizers/*.supp says why, entry by entry).
# The Qt Quick tests also get fast_unwind_on_malloc=0, from their CTest
# environment (QUICK in cmake/ZentrikTesting.cmake says why only they do).
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz
SANITIZER_DIR := $(CURDIR)/tests/sanitizers
ASAN_FLAGS := -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
TSAN_FLAGS := -fsanitize=thread -fno-omit-frame-pointer
# The tests whose threads meet in the project's own locks, atomics and hand-offs.
TSAN_TESTS := tst_car tst_labs tst_kitcontrolloop tst_mainform tst_labpages \
  tst_formdatabase tst_tablehelpers tst_fdquery tst_zenconnectivity tst_nmconnectivity \
  tst_commportdriver tst_formfirmware tst_flasher tst_linkwatcher
empty :=
space := $(empty) $(empty)
FUZZ_SECONDS ?= 60

check-asan: deps
	@cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(ASAN_FLAGS)"
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@cd $(ASAN_DIR) && \
	  ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(SANITIZER_DIR)/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# ignore_noninstrumented_modules: memory touched only inside Qt's own
# (uninstrumented) libraries is Qt's business; our code is still checked.
check-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(TSAN_FLAGS)"
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	@cd $(TSAN_DIR) && \
	  TSAN_OPTIONS="die_after_fork=0 second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$(SANITIZER_DIR)/tsan.supp" \
	  ctest --output-on-failure -j $(JOBS) -R '^($(subst $(space),|,$(TSAN_TESTS)))$$'

fuzz: deps
	@cmake -S tests/fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++
	@cmake --build $(FUZZ_DIR) -j $(JOBS)
	@tests/fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)
