in the work folder
