# Read by cpack before it makes the package. Without dpkg-shlibdeps the package would
# declare none of the libraries it links and fail to start where they are missing, so
# cpack stops here and says what to install.
if(CPACK_GENERATOR STREQUAL "DEB")
    # Found as CPack finds it, only where it may be run: a readable dpkg-shlibdeps without
    # its execute bit is no dpkg-shlibdeps to CPack, which then declares no library.
    cmake_policy(PUSH)
    cmake_policy(SET CMP0109 NEW)
    find_program(QUORVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
    find_program(QUORVEL_FILE_UTILITY file)
    cmake_policy(POP)
    set(missing "")
    if(NOT QUORVEL_DPKG_SHLIBDEPS)
        list(APPEND missing dpkg-dev)
    endif()
    if(NOT QUORVEL_FILE_UTILITY)
        list(APPEND missing file)
    endif()
    if(missing)
        list(JOIN missing " " packages)
        message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps and file, installed and executable, to "
            "declare the libraries it links: install the Debian packages ${packages} (scripts/deps.sh package), "
            "or give the programs back their execute bit, and run cpack again.")
    endif()
endif()
