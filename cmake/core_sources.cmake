# The sources of the toolkit-free core, relative to the project's root: the knowledge
# store, its file formats, the chaining and the typed record file. The program's build
# and the fuzzers' build both compile exactly these.
set(QUORVEL_CORE_SOURCES
    kb/cp1251.cpp kb/cp1251.h
    kb/editing.cpp kb/editing.h
    kb/facttitle.h
    kb/kbfile.cpp kb/kbfile.h
    kb/kbtext.cpp kb/kbtext.h
    kb/table.h
    kb/variables.cpp kb/variables.h
    inference/chaining.cpp inference/chaining.h
    inference/choice.cpp inference/choice.h
    inference/explain.cpp inference/explain.h
    inference/nearest.cpp inference/nearest.h
    inference/refusal.cpp inference/refusal.h
    inference/result.cpp inference/result.h
    files/attributes.cpp files/attributes.h
    files/backup.cpp files/backup.h
    files/chase.cpp files/chase.h
    files/descriptors.cpp files/descriptors.h
    files/ioerror.cpp files/ioerror.h
    files/savefile.cpp files/savefile.h
    files/typedfile.cpp files/typedfile.h)
