# Run by cpack once it has made the package: every shared library that a binary of the
# package links must come from a package that its Depends names, or the program would
# not start where that library is missing. A package that fails is removed, with the one
# an earlier run left in its place, and cpack fails naming what it lacks.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/linked-libraries")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --extract "${package}" "${tree}" RESULT_VARIABLE status)
    execute_process(COMMAND dpkg-deb --field "${package}" Depends
        OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE)
    # The package names of Depends, without versions and alternatives' bars.
    string(REGEX REPLACE "\\([^)]*\\)" "" depends "${depends}")
    string(REGEX REPLACE "[ \t\n]" "" depends "${depends}")
    string(REPLACE "|" "," depends "${depends}")
    string(REPLACE "," ";" depends "${depends}")
    file(GLOB binaries "${tree}/usr/bin/*")
    set(lacking "")
    foreach(binary IN LISTS binaries)
        execute_process(COMMAND objdump -p "${binary}" OUTPUT_VARIABLE headers RESULT_VARIABLE read)
        if(NOT read EQUAL 0)
            list(APPEND lacking "the libraries of ${binary}, which objdump cannot read")
        endif()
        string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
        foreach(entry IN LISTS needed)
            string(REGEX REPLACE "NEEDED +" "" library "${entry}")
            execute_process(COMMAND dpkg-query --search "*/${library}"
                OUTPUT_VARIABLE owners RESULT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
            # Lines such as "libc6:amd64: /lib/x86_64-linux-gnu/libm.so.6" (and libc6-i386's
            # of /lib32): the library is declared when one of the packages that hold it is.
            set(declared FALSE)
            string(REPLACE "\n" ";" owners "${owners}")
            foreach(line IN LISTS owners)
                string(REGEX REPLACE ": /.*" "" holders "${line}")
                string(REGEX REPLACE ":[a-z0-9]+" "" holders "${holders}")
                string(REGEX REPLACE "[ \t]" "" holders "${holders}")
                string(REPLACE "," ";" holders "${holders}")
                foreach(holder IN LISTS holders)
                    list(FIND depends "${holder}" at)
                    if(NOT at EQUAL -1)
                        set(declared TRUE)
                    endif()
                endforeach()
            endforeach()
            if(NOT found EQUAL 0 OR NOT declared)
                get_filename_component(name "${binary}" NAME)
                list(APPEND lacking "${library} (linked by ${name})")
            endif()
        endforeach()
    endforeach()
    file(REMOVE_RECURSE "${tree}")
    if(NOT status EQUAL 0 OR lacking)
        # The package, and the one of an earlier run that cpack would have replaced by it.
        get_filename_component(made "${package}" NAME)
        file(REMOVE "${package}" "${CPACK_PACKAGE_DIRECTORY}/${made}")
        list(JOIN lacking ", " lacking)
        message(FATAL_ERROR "${package} was removed: its Depends name no package for ${lacking}. "
            "Install dpkg-dev and file (scripts/deps.sh package) and run cpack again.")
    endif()
endforeach()
