# The tests of the installation.
