# Sources that a unity build compiles on their own: their file-local names
# (anonymous namespaces, static functions) clash with those of a neighbour in
# the same batch. Making the names distinct takes a file off this list.
set(SY_UNITY_ALONE
)
